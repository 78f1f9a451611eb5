/* Kelvane's C library for the Net Yaroze: text on the console's terminal (the serial line).
   printf, puts and putchar are the console's own services A(3Fh), A(3Eh) and A(3Ch). The console's
   printf has no floating point: see "Your own program" in the user guide. The console has no files
   and no input here: the file functions, sprintf and scanf are errors that name them. */
#ifndef KELVANE_STDIO_H
#define KELVANE_STDIO_H

#include <kelvane/bios.h>
#include <stdarg.h>
#include <stddef.h>

#define EOF (-1)

int printf(const char *format, ...) __attribute__((format(printf, 1, 2))); /* A(3Fh) */
int puts(const char *text);                                                 /* A(3Eh): the text and a line end */
int putchar(int c);                                                         /* A(3Ch) */

KELVANE_BIOS_CALL(printf, 0x3F);
KELVANE_BIOS_CALL(puts, 0x3E);
KELVANE_BIOS_CALL(putchar, 0x3C);

typedef struct kelvane_no_file FILE;
extern FILE *stdin;
extern FILE *stdout;
extern FILE *stderr;

FILE *fopen(const char *name, const char *mode) KELVANE_NOT_ON_CONSOLE("fopen");
FILE *freopen(const char *name, const char *mode, FILE *file) KELVANE_NOT_ON_CONSOLE("freopen");
int fclose(FILE *file) KELVANE_NOT_ON_CONSOLE("fclose");
int fflush(FILE *file) KELVANE_NOT_ON_CONSOLE("fflush");
size_t fread(void *to, size_t size, size_t count, FILE *file) KELVANE_NOT_ON_CONSOLE("fread");
size_t fwrite(const void *from, size_t size, size_t count, FILE *file) KELVANE_NOT_ON_CONSOLE("fwrite");
int fgetc(FILE *file) KELVANE_NOT_ON_CONSOLE("fgetc");
int getc(FILE *file) KELVANE_NOT_ON_CONSOLE("getc");
char *fgets(char *to, int size, FILE *file) KELVANE_NOT_ON_CONSOLE("fgets");
int fputc(int c, FILE *file) KELVANE_NOT_ON_CONSOLE("fputc");
int putc(int c, FILE *file) KELVANE_NOT_ON_CONSOLE("putc");
int fputs(const char *text, FILE *file) KELVANE_NOT_ON_CONSOLE("fputs");
int fprintf(FILE *file, const char *format, ...) KELVANE_NOT_ON_CONSOLE("fprintf");
int vfprintf(FILE *file, const char *format, va_list list) KELVANE_NOT_ON_CONSOLE("vfprintf");
int fscanf(FILE *file, const char *format, ...) KELVANE_NOT_ON_CONSOLE("fscanf");
int fseek(FILE *file, long offset, int whence) KELVANE_NOT_ON_CONSOLE("fseek");
long ftell(FILE *file) KELVANE_NOT_ON_CONSOLE("ftell");
int remove(const char *name) KELVANE_NOT_ON_CONSOLE("remove");
int rename(const char *from, const char *to) KELVANE_NOT_ON_CONSOLE("rename");
int sprintf(char *to, const char *format, ...) KELVANE_NOT_ON_CONSOLE("sprintf");
int snprintf(char *to, size_t size, const char *format, ...) KELVANE_NOT_ON_CONSOLE("snprintf");
int vprintf(const char *format, va_list list) KELVANE_NOT_ON_CONSOLE("vprintf");
int vsprintf(char *to, const char *format, va_list list) KELVANE_NOT_ON_CONSOLE("vsprintf");
int vsnprintf(char *to, size_t size, const char *format, va_list list) KELVANE_NOT_ON_CONSOLE("vsnprintf");
int scanf(const char *format, ...) KELVANE_NOT_ON_CONSOLE("scanf");
int sscanf(const char *text, const char *format, ...) KELVANE_NOT_ON_CONSOLE("sscanf");
int getchar(void) KELVANE_NOT_ON_CONSOLE("getchar");
char *gets(char *to) KELVANE_NOT_ON_CONSOLE("gets");
void perror(const char *text) KELVANE_NOT_ON_CONSOLE("perror");

#endif
