/*
 * Serves the interpreter's requests from the C heap with a running byte total, refusing growth
 * once an armed allowance is spent.
 */
#include "script/bridge/lua_allocator.h"

#include <cstdlib>

namespace kel::bridge {

void* FailingAllocator::Allocate(void* ptr, size_t osize, size_t nsize) {
  // With a null ptr, Lua passes an object kind in osize, not a size.
  const size_t old_size = ptr ? osize : 0;
  if (nsize == 0) {
    std::free(ptr);
    in_use_ -= old_size;
    return nullptr;
  }
  if (nsize > old_size && armed_) {
    if (allowed_ == 0) {
      ++refused_;
      return nullptr;
    }
    --allowed_;
  }
  void* out = std::realloc(ptr, nsize);
  if (out) in_use_ = in_use_ - old_size + nsize;
  return out;
}

}  // namespace kel::bridge
