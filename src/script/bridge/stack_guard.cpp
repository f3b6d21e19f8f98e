/*
 * Prints which code left the Lua stack at the wrong height, then ends the process with abort.
 */
#include "script/bridge/stack_guard.h"

#include <cstdio>
#include <cstdlib>

namespace kel::bridge {

void stack_imbalance(const char* where, int expected, int actual) {
  std::fprintf(stderr, "Lua stack unbalanced in %s: expected top %d, found %d\n", where, expected, actual);
  std::abort();
}

}  // namespace kel::bridge
