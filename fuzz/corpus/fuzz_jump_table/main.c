#include <libps.h>
#include "pad.h"
#include "pad.h"
// #include "x.h"
#include
int main(void) { return 0; }
