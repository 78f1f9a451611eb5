/* Kelvane's C library for the Net Yaroze: strings and memory. Most functions are the console's own
   A0 services (numbers beside them). The console's memcmp, memmove, strstr and strpbrk give wrong
   answers and its strtok works in a buffer of 256 bytes of its own, so those, strncat, strspn and
   strcspn are written here in C. Quirks kept from the console: memset returns 0 (not the
   destination) when its length is 0, and strcmp's result is the difference of the first differing
   characters as signed bytes. */
#ifndef KELVANE_STRING_H
#define KELVANE_STRING_H

#include <kelvane/bios.h>
#include <stddef.h>

char *strcat(char *to, const char *from);                  /* A(15h) */
int strcmp(const char *a, const char *b);                  /* A(17h) */
int strncmp(const char *a, const char *b, size_t length);  /* A(18h) */
char *strcpy(char *to, const char *from);                  /* A(19h) */
char *strncpy(char *to, const char *from, size_t length);  /* A(1Ah) */
size_t strlen(const char *text);                           /* A(1Bh) */
char *strchr(const char *text, int c);                     /* A(1Eh) */
char *strrchr(const char *text, int c);                    /* A(1Fh) */
void *memcpy(void *to, const void *from, size_t length);   /* A(2Ah) */
void *memset(void *to, int c, size_t length);              /* A(2Bh) */
void *memchr(const void *from, int c, size_t length);      /* A(2Eh) */

KELVANE_BIOS_CALL(strcat, 0x15);
KELVANE_BIOS_CALL(strcmp, 0x17);
KELVANE_BIOS_CALL(strncmp, 0x18);
KELVANE_BIOS_CALL(strcpy, 0x19);
KELVANE_BIOS_CALL(strncpy, 0x1A);
KELVANE_BIOS_CALL(strlen, 0x1B);
KELVANE_BIOS_CALL(strchr, 0x1E);
KELVANE_BIOS_CALL(strrchr, 0x1F);
/* memcpy and memset: in kelvane/bios.h, for every header. */
KELVANE_BIOS_CALL(memchr, 0x2E);

KELVANE_LIBRARY_FUNCTION int memcmp(const void *a, const void *b, size_t length)
{
    const unsigned char *p = a, *q = b;
    for (; length > 0; length--, p++, q++)
        if (*p != *q)
            return *p - *q;
    return 0;
}

KELVANE_LIBRARY_FUNCTION void *memmove(void *to, const void *from, size_t length)
{
    unsigned char *d = to;
    const unsigned char *s = from;
    if (d < s)
        while (length-- > 0)
            *d++ = *s++;
    else
        while (length-- > 0)
            d[length] = s[length];
    return to;
}

KELVANE_LIBRARY_FUNCTION char *strncat(char *to, const char *from, size_t length)
{
    char *end = to + strlen(to);
    for (; length > 0 && *from; length--)
        *end++ = *from++;
    *end = 0;
    return to;
}

KELVANE_LIBRARY_FUNCTION size_t strspn(const char *text, const char *accept)
{
    size_t n = 0;
    while (text[n] && strchr(accept, text[n]))
        n++;
    return n;
}

KELVANE_LIBRARY_FUNCTION size_t strcspn(const char *text, const char *reject)
{
    size_t n = 0;
    while (text[n] && !strchr(reject, text[n]))
        n++;
    return n;
}

KELVANE_LIBRARY_FUNCTION char *strpbrk(const char *text, const char *accept)
{
    text += strcspn(text, accept);
    return *text ? (char *)text : NULL;
}

KELVANE_LIBRARY_FUNCTION char *strstr(const char *text, const char *part)
{
    size_t n = strlen(part);
    for (; *text; text++)
        if (strncmp(text, part, n) == 0)
            return (char *)text;
    return n == 0 ? (char *)text : NULL;
}

/* The place strtok goes on from: one for the whole program. */
__attribute__((weak)) char *kelvane_strtok_next;

KELVANE_LIBRARY_FUNCTION char *strtok(char *text, const char *separators)
{
    char *start;
    if (!text)
        text = kelvane_strtok_next;
    if (!text)
        return NULL;
    text += strspn(text, separators);
    if (!*text) {
        kelvane_strtok_next = NULL;
        return NULL;
    }
    start = text;
    text += strcspn(text, separators);
    kelvane_strtok_next = *text ? text + 1 : NULL;
    if (*text)
        *text = 0;
    return start;
}

#endif
