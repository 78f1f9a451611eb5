/* A first program for the Net Yaroze.
   The batch script loads message.dat into memory at MESSAGE_ADDRESS before the program starts;
   the program counts its letters, prints the count on the console's terminal (the serial line)
   and returns it to the monitor. */
#include <stdio.h>

#include "count.h"

#define MESSAGE_ADDRESS ((const char *)0x80180000)
#define MESSAGE_LENGTH 64

int main(void)
{
    int letters = count_letters(MESSAGE_ADDRESS, MESSAGE_LENGTH);
    printf("message.dat has %d letters\n", letters);
    return letters;
}
