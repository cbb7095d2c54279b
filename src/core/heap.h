// The one allocator for buffers that may fail to be had. Tests make it fail on demand
// so that every "no memory" path can be exercised.
#pragma once
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <type_traits>

namespace tov {

// Returns null when the allocation fails (really, or because a test asked for it).
void* heapAlloc(std::size_t bytes);
void heapFree(void* block);

// Makes the nth allocation from now fail (1 = the next one); 0 turns injection off.
void failAllocation(int nth);
// Makes every allocation fail until failAllocation(0).
void failAllAllocations();

// Heap memory given back when its owner goes out of scope.
struct HeapRelease {
  void operator()(void* block) const { heapFree(block); }
};

template <typename T>
using HeapArray = std::unique_ptr<T[], HeapRelease>;

// `count` default-constructed Ts, or null when the heap says no. Only for trivial types.
template <typename T>
HeapArray<T> heapArray(std::size_t count) {
  static_assert(std::is_trivially_default_constructible_v<T> &&
                std::is_trivially_destructible_v<T>);
  assert(count <= std::numeric_limits<std::size_t>::max() / sizeof(T));
  T* block = static_cast<T*>(heapAlloc(count * sizeof(T)));
  if (block != nullptr) std::uninitialized_default_construct_n(block, count);
  return HeapArray<T>(block);
}

using HeapBuffer = HeapArray<uint8_t>;
inline HeapBuffer heapBuffer(std::size_t bytes) { return heapArray<uint8_t>(bytes); }

}  // namespace tov
