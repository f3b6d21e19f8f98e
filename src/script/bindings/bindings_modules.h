// The script surface of the host in one list: every bindings module, in binding order.
#pragma once

#include <span>

#include "script/bridge/class_binder.h"

namespace kel::bindings {

struct BindingsModule {
  const char* name;  // the subsystem ("engine", "script", "shell", ...)
  void (*bind)(bridge::Binder& binder);
};

std::span<const BindingsModule> AllBindingsModules();

// Binds every module (done for each new interpreter).
void BindHostModules(bridge::Binder& binder);

}  // namespace kel::bindings
