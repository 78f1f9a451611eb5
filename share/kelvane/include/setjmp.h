/* Kelvane's C library for the Net Yaroze: non-local jumps, the console's setjmp A(13h) and longjmp
   A(14h). The buffer holds ra, sp, fp, s0-s7 and gp, the registers a call keeps. The console's
   longjmp makes setjmp return 0 when given 0; this longjmp gives 1 then, as C asks. */
#ifndef KELVANE_SETJMP_H
#define KELVANE_SETJMP_H

#include <kelvane/bios.h>

typedef int jmp_buf[12];

int setjmp(jmp_buf env) __attribute__((returns_twice));
void kelvane_longjmp(jmp_buf env, int value) __attribute__((noreturn));

KELVANE_BIOS_CALL(setjmp, 0x13);
KELVANE_BIOS_CALL(kelvane_longjmp, 0x14);

__attribute__((noreturn)) static __inline__ void longjmp(jmp_buf env, int value)
{
    kelvane_longjmp(env, value ? value : 1);
}

#endif
