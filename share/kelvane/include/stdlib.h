/* Kelvane's C library for the Net Yaroze: numbers from text, random numbers, the heap, sorting,
   exit. Most functions are the console's own A0 services (numbers beside them), with its quirks:
   strtol reads "0x", "0b" and "o" before the digits as base 16, 2 and 8 whatever the base asked, and
   no "+"; atoi and atol read a leading "0" as octal ("010" is 8). rand is the console's, from 0 to
   RAND_MAX.
   The heap: malloc, calloc and realloc set it up on their first use over the memory from the end
   of the program (the linker's _end) to 64 KiB below the stack, unless the program called InitHeap
   first with a place of its own. Data loaded into that memory is overwritten by what is allocated.
   The console's realloc copies as many bytes as the new size from the old block. qsort and bsearch
   are written here in C: the console's qsort needs the heap and calls the comparison from its own
   code, and is very slow. */
#ifndef KELVANE_STDLIB_H
#define KELVANE_STDLIB_H

#include <kelvane/bios.h>
#include <stddef.h>

#define EXIT_SUCCESS 0
#define EXIT_FAILURE 1
#define RAND_MAX 0x7FFF

void exit(int code) __attribute__((noreturn));                   /* A(06h) */
unsigned long strtoul(const char *text, char **end, int base);   /* A(0Ch) */
long strtol(const char *text, char **end, int base);             /* A(0Dh) */
int abs(int n);                                                  /* A(0Eh) */
long labs(long n);                                               /* A(0Fh) */
int atoi(const char *text);                                      /* A(10h) */
long atol(const char *text);                                     /* A(11h) */
int rand(void);                                                  /* A(2Fh) */
void srand(unsigned int seed);                                   /* A(30h) */

KELVANE_BIOS_CALL(exit, 0x06);
KELVANE_BIOS_CALL(strtoul, 0x0C);
KELVANE_BIOS_CALL(strtol, 0x0D);
KELVANE_BIOS_CALL(abs, 0x0E);
KELVANE_BIOS_CALL(labs, 0x0F);
KELVANE_BIOS_CALL(atoi, 0x10);
KELVANE_BIOS_CALL(atol, 0x11);
KELVANE_BIOS_CALL(rand, 0x2F);
KELVANE_BIOS_CALL(srand, 0x30);

/* The console's heap services themselves. */
void *kelvane_malloc(size_t size);                   /* A(33h) */
void kelvane_free(void *block);                      /* A(34h) */
void *kelvane_calloc(size_t count, size_t size);     /* A(37h) */
void *kelvane_realloc(void *block, size_t size);     /* A(38h) */
void kelvane_init_heap(void *start, size_t size);    /* A(39h) */
KELVANE_BIOS_CALL(kelvane_malloc, 0x33);
KELVANE_BIOS_CALL(kelvane_free, 0x34);
KELVANE_BIOS_CALL(kelvane_calloc, 0x37);
KELVANE_BIOS_CALL(kelvane_realloc, 0x38);
KELVANE_BIOS_CALL(kelvane_init_heap, 0x39);

/* Whether the heap is set up: one for the whole program. */
__attribute__((weak)) int kelvane_heap_ready;

/* Sets the heap up over size bytes from start, freeing every block; the console's own call. */
KELVANE_LIBRARY_FUNCTION void InitHeap(void *start, size_t size)
{
    kelvane_heap_ready = 1;
    kelvane_init_heap(start, size);
}

KELVANE_LIBRARY_FUNCTION void kelvane_heap_start(void)
{
    extern char _end[];
    char here;
    unsigned long start, top;
    if (kelvane_heap_ready)
        return;
    start = ((unsigned long)_end + 15) & ~15UL;
    top = ((unsigned long)&here & ~15UL) - 0x10000;
    InitHeap((void *)start, top > start ? top - start : 0);
}

KELVANE_LIBRARY_FUNCTION void *malloc(size_t size)
{
    kelvane_heap_start();
    return kelvane_malloc(size);
}

KELVANE_LIBRARY_FUNCTION void *calloc(size_t count, size_t size)
{
    kelvane_heap_start();
    return kelvane_calloc(count, size);
}

KELVANE_LIBRARY_FUNCTION void *realloc(void *block, size_t size)
{
    kelvane_heap_start();
    return kelvane_realloc(block, size);
}

/* The console's free writes below the address it is given: free(NULL) would write to the top of
   the address space. */
KELVANE_LIBRARY_FUNCTION void free(void *block)
{
    if (block)
        kelvane_free(block);
}

KELVANE_LIBRARY_FUNCTION void kelvane_swap(char *a, char *b, size_t size)
{
    while (size-- > 0) {
        char t = *a;
        *a++ = *b;
        *b++ = t;
    }
}

/* A heap sort: no recursion, no memory of its own, n log n comparisons at most. */
KELVANE_LIBRARY_FUNCTION void qsort(void *base, size_t count, size_t size, int (*compare)(const void *, const void *))
{
    char *a = base;
    size_t start, end, root, child;
    if (count < 2)
        return;
    for (start = count / 2; start-- > 0;)
        for (root = start; (child = 2 * root + 1) < count; root = child) {
            if (child + 1 < count && compare(a + child * size, a + (child + 1) * size) < 0)
                child++;
            if (compare(a + root * size, a + child * size) >= 0)
                break;
            kelvane_swap(a + root * size, a + child * size, size);
        }
    for (end = count - 1; end > 0; end--) {
        kelvane_swap(a, a + end * size, size);
        for (root = 0; (child = 2 * root + 1) < end; root = child) {
            if (child + 1 < end && compare(a + child * size, a + (child + 1) * size) < 0)
                child++;
            if (compare(a + root * size, a + child * size) >= 0)
                break;
            kelvane_swap(a + root * size, a + child * size, size);
        }
    }
}

KELVANE_LIBRARY_FUNCTION void *bsearch(const void *key, const void *base, size_t count, size_t size,
                                       int (*compare)(const void *, const void *))
{
    const char *a = base;
    while (count > 0) {
        const char *middle = a + (count / 2) * size;
        int order = compare(key, middle);
        if (order == 0)
            return (void *)middle;
        if (order > 0) {
            a = middle + size;
            count -= count / 2 + 1;
        } else {
            count /= 2;
        }
    }
    return NULL;
}

#endif
