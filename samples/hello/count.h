#ifndef COUNT_H
#define COUNT_H

/* The letters (A to Z, a to z) among the first length characters of text, up to its first 0. */
int count_letters(const char *text, int length);

#endif
