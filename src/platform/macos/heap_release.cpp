#include "platform/heap_release.h"

#include <malloc/malloc.h>

void releaseFreeHeap()
{
    malloc_zone_pressure_relief(nullptr, 0);
}
