// Heap memory for the driver engine, taken from the one allocator that tests can make fail,
// and given back when the owner goes out of scope.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>

#include "core/heap.h"

namespace tov {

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
  T* block = static_cast<T*>(heapAlloc(count * sizeof(T)));
  if (block != nullptr) std::uninitialized_default_construct_n(block, count);
  return HeapArray<T>(block);
}

using HeapBuffer = HeapArray<uint8_t>;
inline HeapBuffer heapBuffer(std::size_t bytes) { return heapArray<uint8_t>(bytes); }

}  // namespace tov
