/* Kelvane's C library for the Net Yaroze: assert prints the failed condition, its file and line on
   the console's terminal, and ends the program with exit(1). NDEBUG turns it off. Each inclusion
   follows NDEBUG as it stands then, as C asks. */
#include <stdio.h>
#include <stdlib.h>

#undef assert
#ifdef NDEBUG
#define assert(condition) ((void)0)
#else
#define assert(condition)                                                                          \
    ((condition) ? (void)0                                                                         \
                 : (printf("Assertion failed: %s, file %s, line %d\n", #condition, __FILE__, __LINE__), \
                    exit(1)))
#endif
