/* Kelvane's C library for the Net Yaroze: how its headers reach the console's own services.
   The console's BIOS serves much of the C library through its A0 table: a program jumps to address
   0xA0 with the service's number in t1 and the arguments where any call has them (a0-a3, then the
   stack); the service returns to the caller with its result in v0. KELVANE_BIOS_CALL(name, number)
   makes the function name that jump and nothing else, so the arguments reach the service exactly
   where the caller put them. Each function is emitted once per file that includes its header, in a
   group of its own that the linker keeps only once. Not meant to be included on its own. */
#ifndef KELVANE_BIOS_H
#define KELVANE_BIOS_H

#define KELVANE_BIOS_CALL(name, number)                                                            \
    __asm__(".section .text." #name ",\"axG\",@progbits," #name ",comdat\n"                        \
            ".weak " #name "\n"                                                                    \
            ".type " #name ", @function\n"                                                         \
            ".align 2\n" #name ":\n"                                                               \
            ".set push\n"                                                                          \
            ".set noreorder\n"                                                                     \
            "li $10, 0xA0\n"                                                                       \
            "jr $10\n"                                                                             \
            "li $9, " #number "\n" /* in the jump's delay slot */                                  \
            ".set pop\n"                                                                           \
            ".size " #name ", . - " #name "\n"                                                     \
            ".previous\n")

/* The compiler itself may call memcpy and memset (to copy a structure or to fill an array it
   initialises): every header gives them, the console's A(2Ah) and A(2Bh). */
KELVANE_BIOS_CALL(memcpy, 0x2A);
KELVANE_BIOS_CALL(memset, 0x2B);

/* A function of the library written in C here, because the console has none or a wrong one: in
   each file that uses it, and only there. A compiler that turns a copying loop into a call to
   memcpy or memmove would make these call themselves. */
#define KELVANE_LIBRARY_FUNCTION static __inline__ __attribute__((optimize("no-tree-loop-distribute-patterns")))

/* A standard function the console does not have: using it is an error that names it. */
#define KELVANE_NOT_ON_CONSOLE(what)                                                               \
    __attribute__((error(what " is not in the Net Yaroze's C library (see \"Your own program\" in the user guide)")))

#endif
