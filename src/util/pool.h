// A pool of reusable elements: Get() hands out a free element or makes a new one, Recycle()
// takes one back. Elements are shared handles, so a holder may keep one past Clear().
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/base/logger.h"

namespace Tolvo::Collections {

template <class T>
class Pool {
 public:
  using Element = std::shared_ptr<T>;
  using Action = std::function<void(T&)>;

  explicit Pool(Action actionOnGet = {}, Action actionOnRecycle = {})
      : _actionOnGet(std::move(actionOnGet)), _actionOnRecycle(std::move(actionOnRecycle)) {}

  // Elements made and not cleared.
  int32_t count = 0;
  int32_t activeCount() const { return count - inactiveCount(); }
  int32_t inactiveCount() const { return static_cast<int32_t>(_stack.size()); }

  Element Get() {
    Element element;
    if (_stack.empty()) {
      element = std::make_shared<T>();
      ++count;
    } else {
      element = std::move(_stack.back());
      _stack.pop_back();
    }
    if (_actionOnGet) _actionOnGet(*element);
    return element;
  }

  // Returns false, logging an error, for the element recycled last (a double release) and for
  // an empty handle; the pool is then unchanged.
  bool Recycle(const Element& element) {
    if (!element) {
      engine::log().error("Pool: cannot recycle an empty element.");
      return false;
    }
    if (!_stack.empty() && _stack.back() == element) {
      engine::log().error("Internal error. Trying to destroy object that is already released to pool.");
      return false;
    }
    if (_actionOnRecycle) _actionOnRecycle(*element);
    _stack.push_back(element);
    return true;
  }

  void Clear() {
    _stack.clear();
    count = 0;
  }

 private:
  std::vector<Element> _stack;  // free elements, the top at the back
  Action _actionOnGet;
  Action _actionOnRecycle;
};

}  // namespace Tolvo::Collections
