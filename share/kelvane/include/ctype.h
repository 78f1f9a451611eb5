/* Kelvane's C library for the Net Yaroze: character classes of ASCII. toupper and tolower are the
   console's A(25h) and A(26h), which answer c & 0xFF (so toupper(EOF) is 0xFF); the classes are
   written here, the console has none. */
#ifndef KELVANE_CTYPE_H
#define KELVANE_CTYPE_H

#include <kelvane/bios.h>

int toupper(int c);
int tolower(int c);
KELVANE_BIOS_CALL(toupper, 0x25);
KELVANE_BIOS_CALL(tolower, 0x26);

static __inline__ int isdigit(int c) { return c >= '0' && c <= '9'; }
static __inline__ int isupper(int c) { return c >= 'A' && c <= 'Z'; }
static __inline__ int islower(int c) { return c >= 'a' && c <= 'z'; }
static __inline__ int isalpha(int c) { return isupper(c) || islower(c); }
static __inline__ int isalnum(int c) { return isalpha(c) || isdigit(c); }
static __inline__ int isxdigit(int c) { return isdigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
static __inline__ int isspace(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
static __inline__ int iscntrl(int c) { return (c >= 0 && c < ' ') || c == 127; }
static __inline__ int isprint(int c) { return c >= ' ' && c < 127; }
static __inline__ int isgraph(int c) { return c > ' ' && c < 127; }
static __inline__ int ispunct(int c) { return isgraph(c) && !isalnum(c); }

#endif
