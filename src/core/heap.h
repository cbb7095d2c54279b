// The one allocator for buffers that may fail to be had. Tests make it fail on demand
// so that every "no memory" path can be exercised.
#pragma once
#include <cstddef>

namespace tov {

// Returns null when the allocation fails (really, or because a test asked for it).
void* heapAlloc(std::size_t bytes);
void heapFree(void* block);

// Makes the nth allocation from now fail (1 = the next one); 0 turns injection off.
void failAllocation(int nth);
// Makes every allocation fail until failAllocation(0).
void failAllAllocations();

}  // namespace tov
