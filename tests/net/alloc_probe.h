// Watches the process's heap allocations while armed: how many were made and the largest size
// asked for. The replacement operator new lives in alloc_probe_test.cpp (this program only).
#pragma once

#include <cstddef>

namespace alloc_probe {

void arm();
void disarm();
std::size_t count();    // allocations since arm()
std::size_t largest();  // largest single request since arm()

// Arms on construction, disarms on destruction.
struct Scope {
  Scope() { arm(); }
  ~Scope() { disarm(); }
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;
};

}  // namespace alloc_probe
