#include "engine/object/routine.h"

#include <cmath>

#include "engine/base/logger.h"
#include "engine/object/component.h"
#include "engine/object/game_object.h"
#include "engine/object/routine_scheduler.h"
#include "engine/object/runtime.h"

namespace engine {

bool RoutineHandle::running() const { return state_ && !state_->finished; }

bool Routine::MoveNext() {
  if (done()) return false;
  YieldValue& current = handle_.promise().current;
  if (current.index() != 0) current = std::monostate{};
  handle_.resume();
  if (auto failure = handle_.promise().failure) {
    handle_.promise().failure = nullptr;
    std::rethrow_exception(failure);
  }
  return !handle_.done();
}

const YieldValue& Routine::Current() const {
  static const YieldValue kNone;
  return handle_ ? handle_.promise().current : kNone;
}

RoutineScheduler::~RoutineScheduler() {
  for (auto& r : routines_) r->finished = true;
}

RoutineHandle RoutineScheduler::start(Behaviour& owner, std::shared_ptr<Enumerator> routine) {
  auto state = std::make_shared<RoutineState>();
  state->owner = Ref<Behaviour>(&owner);
  if (!routine) return {};
  state->stack.push_back(std::move(routine));
  ++owner.routine_count_;
  routines_.push_back(state);
  advance(*state);
  return state->finished ? RoutineHandle() : RoutineHandle(state);
}

void RoutineScheduler::finish(RoutineState& state) {
  if (state.finished) return;
  state.finished = true;
  any_finished_ = true;
  if (!state.stepping) state.stack.clear();
  state.wait = std::monostate{};
  if (auto* owner = state.owner.get()) --owner->routine_count_;
}

void RoutineScheduler::stop(const RoutineHandle& routine) {
  if (routine.state()) finish(*routine.state());
}

void RoutineScheduler::stop_all(Behaviour& owner) {
  if (owner.routine_count_ == 0) return;
  for (auto& r : routines_) {
    if (!r->finished && r->owner.get() == &owner) finish(*r);
  }
}

void RoutineScheduler::advance(RoutineState& state) {
  while (!state.finished) {
    // The back routine stays on the stack through its own step: a stop from inside it only marks
    // the state (see RoutineState::stepping), so a plain pointer is enough here.
    Enumerator* top = state.stack.back().get();
    bool more = false;
    state.stepping = true;
    try {
      more = top->MoveNext();
    } catch (const std::exception& e) {
      state.stepping = false;
      report_failure(std::string("routine failed: ") + e.what());
      finish(state);
      state.stack.clear();
      return;
    } catch (...) {
      state.stepping = false;
      report_failure("routine failed with an unknown error");
      finish(state);
      state.stack.clear();
      return;
    }
    state.stepping = false;
    if (state.finished) {  // stopped from inside its own step
      state.stack.clear();
      return;
    }
    if (!more) {
      state.stack.pop_back();
      if (state.stack.empty()) {
        finish(state);
        return;
      }
      continue;  // the outer routine goes on at once
    }
    const YieldValue& y = top->Current();
    if (auto* nested = std::get_if<std::shared_ptr<Enumerator>>(&y)) {
      if (*nested) {
        state.stack.push_back(*nested);
        continue;  // a nested routine's first step runs at once
      }
    }
    // Most routines wait for the next frame again and again: no copy when the wait stays the same.
    if (y.index() != 0 || state.wait.index() != 0) state.wait = y;
    state.wait_frame = time_.frameCount;
    state.wait_start = std::holds_alternative<WaitRealtime>(y) ? time_.unscaledTime : time_.time;
    return;
  }
}

bool RoutineScheduler::ready(const RoutineState& s) const {
  if (time_.frameCount <= s.wait_frame) return false;
  if (s.wait.index() == 0) return true;  // the next frame: the usual wait
  constexpr double kEpsilon = 1e-9;      // stepped time sums 1/30 s and must still meet whole seconds
  return std::visit(
      [&](const auto& w) -> bool {
        using W = std::decay_t<decltype(w)>;
        if constexpr (std::is_same_v<W, std::monostate>)
          return true;
        else if constexpr (std::is_same_v<W, WaitSeconds>)
          return time_.time + kEpsilon >= s.wait_start + w.seconds;
        else if constexpr (std::is_same_v<W, WaitRealtime>)
          return time_.unscaledTime + kEpsilon >= s.wait_start + w.seconds;
        else if constexpr (std::is_same_v<W, WaitUntil>)
          return !w.predicate || w.predicate();
        else if constexpr (std::is_same_v<W, std::shared_ptr<AsyncOperation>>)
          return !w || w->isDone();
        else if constexpr (std::is_same_v<W, std::shared_ptr<Enumerator>>)
          return true;
        else
          return !w.running();
      },
      s.wait);
}

void RoutineScheduler::tick() {
  const size_t n = routines_.size();  // routines started during the pass wait for the next one
  for (size_t i = 0; i < n; ++i) {
    // Not a copy of the shared pointer: the list only grows during the pass (erased below), so it
    // keeps every state alive, wherever a start moves the pointers.
    RoutineState* state = routines_[i].get();
    if (state->finished) continue;
    auto* owner = state->owner.get();
    if (!owner || owner->destroy_pending() || !owner->gameObject().activeInHierarchy()) {
      finish(*state);
      continue;
    }
    if (ready(*state)) advance(*state);
  }
  if (any_finished_) {
    std::erase_if(routines_, [](const auto& r) { return r->finished; });
    any_finished_ = false;
  }
}

size_t RoutineScheduler::running_count() const {
  size_t n = 0;
  for (const auto& r : routines_) n += r->finished ? 0 : 1;
  return n;
}

}  // namespace engine
