#include "platform/heap_release.h"

#include <malloc.h>

void releaseFreeHeap()
{
    // Every arena, and free pages in the middle of the heap too (glibc 2.8 and later).
    malloc_trim(0);
}
