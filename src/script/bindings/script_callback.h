// Script functions as the host's completion callbacks (loaders, HTTP requests). These run from
// the host's own work (a load completing, a request ending, often inside a routine), so a
// failing script function is logged with its traceback rather than left to break that work:
// the other waiting callbacks still run and the loader or request still ends. A function whose
// interpreter has been closed is skipped.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "engine/base/logger.h"
#include "script/bridge/bridge.h"

namespace kel::bindings {

template <class... A>
std::function<void(A...)> script_callback(std::optional<bridge::LuaFunction> fn, const char* what) {
  if (!fn || fn->empty()) return {};
  return [fn = std::move(*fn), what](A... args) {
    if (!fn.live()) return;
    try {
      fn.template Call<void>(args...);
    } catch (const bridge::ScriptError& e) {
      engine::log().error(std::string(what) + ": the script callback failed: " + e.what());
    }
  };
}

}  // namespace kel::bindings
