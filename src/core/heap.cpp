/*
 * Allocates with malloc unless a test has armed a fault: the countdown fails exactly one later
 * allocation, while the flag fails every one.
 */
#include "core/heap.h"

#include <cstdlib>

namespace tov {
namespace {
int countdown = 0;
bool failAll = false;
}  // namespace

void* heapAlloc(std::size_t bytes) {
  if (failAll) return nullptr;
  if (countdown > 0 && --countdown == 0) return nullptr;
  return std::malloc(bytes == 0 ? 1 : bytes);
}

void heapFree(void* block) { std::free(block); }

void failAllocation(int nth) {
  countdown = nth;
  failAll = false;
}

void failAllAllocations() { failAll = true; }

}  // namespace tov
