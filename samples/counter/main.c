/* A program that never returns, as every game: it counts frames for ever and prints the count
   every FRAMES frames. Stop it with the break: Ctrl+C on the line (siocons, Kelvane's console
   page, or a terminal on the simulator). */
#include <stdio.h>

#define FRAMES 30
/* Rounds of the wait loop in one frame: about a 60th of a second on the console's 33 MHz CPU. */
#define ROUNDS_PER_FRAME 50000

static void wait_frame(void)
{
    volatile int round;
    for (round = 0; round < ROUNDS_PER_FRAME; round++)
        ;
}

int main(void)
{
    int frames = 0;
    for (;;) {
        wait_frame();
        frames++;
        if (frames % FRAMES == 0)
            printf("frame %d\n", frames);
    }
    return 0;
}
