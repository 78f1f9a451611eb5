/* Adds two ints with old-style parameter declarations, then an unnamed typedef struct and a
   function of empty if/else branches. */
int add(a, b)
  int a;
  int b;
{
  return a + b;
}
typedef struct {
 int x;
} P;
void f(void) {
  if (x) {
  } else {
  }
}
