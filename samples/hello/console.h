#ifndef CONSOLE_H
#define CONSOLE_H

/* The console's own services for text, called as the console's public calling convention asks:
   jump to the table's entry (0xA0 or 0xB0) with the service's number in t1 and the arguments in
   a0-a3 (the rest on the stack, as for any call); the service returns to our caller with its
   result in v0. Each wrapper below is that jump and nothing else, so printf's arguments reach the
   service exactly where the caller put them. Include this header in one C file of a program. */

int console_putchar(int c);                  /* A(3Ch): one character */
int console_puts(const char *text);          /* A(3Eh): the text and a line end */
int console_printf(const char *format, ...); /* A(3Fh): %d %i %u %x %X %s %c %p %%, widths, - and 0 */
void console_exit(int code);                 /* A(06h): ends the program; the monitor shows the code */

#define CONSOLE_SERVICE(name, table, number)                                                    \
    __asm__(".section .text." #name ",\"ax\",@progbits\n"                                       \
            ".weak " #name "\n"                                                                 \
            ".type " #name ", @function\n"                                                      \
            ".align 2\n" #name ":\n"                                                            \
            ".set push\n"                                                                       \
            ".set noreorder\n"                                                                  \
            "li $10, " #table "\n"                                                              \
            "jr $10\n"                                                                          \
            "li $9, " #number "\n" /* in the jump's delay slot */                               \
            ".set pop\n"                                                                        \
            ".size " #name ", . - " #name "\n"                                                  \
            ".previous\n")

CONSOLE_SERVICE(console_putchar, 0xA0, 0x3C);
CONSOLE_SERVICE(console_puts, 0xA0, 0x3E);
CONSOLE_SERVICE(console_printf, 0xA0, 0x3F);
CONSOLE_SERVICE(console_exit, 0xA0, 0x06);

#endif
