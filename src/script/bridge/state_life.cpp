#include "script/bridge/state_life.h"

#include "script/bridge/lua_allocator.h"

namespace kel::bridge {

void StateLife::close_if_idle() {
  if (!retired || depth > 0 || !L || closing) return;  // closing: a finalizer let go of the last handle
  closing = true;
  if (allocator) allocator->Closing();
  lua_State* state = L;
  lua_close(state);  // finalizers run here; references see `closing` and let go quietly
  L = nullptr;
  closing = false;
  auto last = std::move(self);  // may be the last owner: nothing of *this is touched after it
}

void StateLife::retire() {
  retired = true;
  close_if_idle();
}

}  // namespace kel::bridge
