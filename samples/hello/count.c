#include "count.h"

static int is_letter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

int count_letters(const char *text, int length)
{
    int n = 0;
    int i;
    for (i = 0; i < length && text[i] != 0; i++)
        if (is_letter(text[i]))
            n++;
    return n;
}
