#pragma once

// Hands the free pages the allocator still holds back to the system. Start-up and
// rendering leave many of them between live blocks, where the allocator's own trimming
// (only at the top of the heap) never reaches them.
void releaseFreeHeap();
