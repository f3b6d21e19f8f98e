// Engine events with listeners (a button's onClick, a toggle's onValueChanged, a scroll view's
// onValueChanged). A listener added during Invoke is first called by the next Invoke; one removed
// during Invoke is not called after its removal.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;
  using ListenerId = uint64_t;

  // Returns the id that removes the listener again.
  ListenerId AddListener(Listener listener) {
    const ListenerId id = next_id_++;
    listeners_.push_back({id, std::move(listener)});
    return id;
  }
  // False when no listener has this id.
  bool RemoveListener(ListenerId id) {
    for (auto& l : listeners_) {
      if (l.id == id && l.fn) {
        l.fn = nullptr;
        dirty_ = true;
        compact();
        return true;
      }
    }
    return false;
  }
  void RemoveAllListeners() {
    for (auto& l : listeners_) l.fn = nullptr;
    dirty_ = true;
    compact();
  }
  // Removes every listener `match(const Listener&)` accepts; returns how many it removed.
  template <class Match>
  size_t RemoveListenersIf(Match&& match) {
    size_t n = 0;
    for (auto& l : listeners_) {
      if (l.fn && match(l.fn)) {
        l.fn = nullptr;
        ++n;
      }
    }
    if (n) {
      dirty_ = true;
      compact();
    }
    return n;
  }
  // True when a listener `match` accepts is added.
  template <class Match>
  bool HasListenerIf(Match&& match) const {
    for (const auto& l : listeners_) {
      if (l.fn && match(l.fn)) return true;
    }
    return false;
  }
  size_t listenerCount() const {
    size_t n = 0;
    for (const auto& l : listeners_) n += l.fn ? 1 : 0;
    return n;
  }

  // A listener that throws stops the call; the ones after it are not called this time.
  void Invoke(Args... args) {
    struct Depth {
      Event& e;
      explicit Depth(Event& ev) : e(ev) { ++e.depth_; }
      ~Depth() {
        --e.depth_;
        e.compact();
      }
    } depth(*this);
    const size_t n = listeners_.size();
    for (size_t i = 0; i < n; ++i) {
      if (listeners_[i].fn) {
        auto fn = listeners_[i].fn;  // the listener may remove itself while it runs
        fn(args...);
      }
    }
  }

 private:
  struct Entry {
    ListenerId id;
    Listener fn;
  };
  void compact() {
    if (depth_ > 0 || !dirty_) return;
    std::erase_if(listeners_, [](const Entry& e) { return !e.fn; });
    dirty_ = false;
  }
  std::vector<Entry> listeners_;
  ListenerId next_id_ = 1;
  int depth_ = 0;
  bool dirty_ = false;
};

}  // namespace engine
