// One shared pool of lists per element type; recycled lists come back empty. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "util/pool.h"

namespace Tolvo::Collections {

template <class T>
class ListPool {
 public:
  using List = std::vector<T>;

  static std::shared_ptr<List> Get() { return pool().Get(); }
  // False (with an error logged) for a double release; see Pool::Recycle.
  static bool Recycle(const std::shared_ptr<List>& element) { return pool().Recycle(element); }

  static Pool<List>& pool() {
    // Emptied, not shrunk: a reused list keeps its capacity.
    static Pool<List> s_ListPool({}, [](List& list) { list.clear(); });
    return s_ListPool;
  }
};

}  // namespace Tolvo::Collections
