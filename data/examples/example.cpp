// Kavro example: C++ with comments, strings, numbers, preprocessor lines and an asm block.
#include <stdio.h>
#define COUNT 10

/* A block comment
   over two lines. */
static int square(int x) { return x * x; }

int main(void)
{
    const char* text = "a < b && \"quoted\"";
    unsigned long mask = 0xFF;
    for (int i = 0; i < COUNT; ++i)
        printf("%d: %s\n", square(i), text);
    asm {
        mov eax, 1
        int 3
    }
    return mask > 0 ? 0 : 1;
}
