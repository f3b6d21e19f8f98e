// The host's utilities for scripts: the log (host.K4Engine.Log.I/W/E(format, ...) with numbered
// placeholders), time stamps, routines with handles and named tasks (a Lua function or coroutine
// is a routine: host.K4Engine.CoroutineEx.Start(function() ... coroutine.yield(1) ... end)),
// and the string helpers.
#include <optional>
#include <string>
#include <vector>

#include "script/bridge/bridge.h"
#include "util/coroutine_ex.h"
#include "util/coroutine_handler.h"
#include "util/coroutine_manager.h"
#include "util/coroutine_task_manager.h"
#include "util/format.h"
#include "util/log.h"
#include "util/string_helper.h"

namespace kel::bindings {

using namespace K4Engine;

namespace {

// A script value as the log prints it: nil as nothing, booleans as True/False, numbers as the
// host prints them.
std::string log_text(lua_State* L, int idx) {
  switch (lua_type(L, idx)) {
    case LUA_TNONE:
    case LUA_TNIL: return {};
    case LUA_TBOOLEAN: return util::ToText(lua_toboolean(L, idx) != 0);
    case LUA_TNUMBER:
      return lua_isinteger(L, idx) ? util::ToText(lua_tointeger(L, idx)) : util::ToText(lua_tonumber(L, idx));
    default: {
      size_t n = 0;
      const char* s = luaL_tolstring(L, idx, &n);
      std::string out(s, n);
      lua_pop(L, 1);
      return out;
    }
  }
}

void write_log(engine::LogLevel level, std::string_view format, const bridge::VarArgs& args) {
  if (!Log::consoleVisible.load(std::memory_order_relaxed)) return;
  std::vector<std::string> texts;
  texts.reserve(static_cast<size_t>(args.count()));
  for (int i = 0; i < args.count(); ++i) texts.push_back(log_text(args.L, args.first + i));
  engine::log().write(level, Log::Line(TimeUtility::FMT_C2_MS(), format, texts));
}

// The variadic arguments as optional texts (nil is none), for StringHelper.
std::vector<std::optional<std::string>> optional_texts(const bridge::VarArgs& args) {
  std::vector<std::optional<std::string>> out;
  for (int i = 0; i < args.count(); ++i) {
    if (lua_isnil(args.L, args.first + i)) {
      out.emplace_back();
    } else {
      out.emplace_back(log_text(args.L, args.first + i));
    }
  }
  return out;
}

std::string format_args(std::string_view input, const bridge::VarArgs& args) {
  std::vector<std::string> texts;
  for (int i = 0; i < args.count(); ++i) texts.push_back(log_text(args.L, args.first + i));
  return StringHelper::FormatArray(input, texts);
}

void bind_routines(bridge::Binder& b) {
  using Handler = CoroutineHandler;
  b.Class<Handler>("K4Engine.CoroutineHandler")
      .property("Coroutine", [](const Handler& h) { return h.Coroutine; })
      .property("Paused", [](const Handler& h) { return h.Paused; })
      .property("Running", [](const Handler& h) { return h.Running; })
      .property("Stopped", [](const Handler& h) { return h.Stopped; })
      .method<&Handler::Start>("Start")
      .method<&Handler::Pause>("Pause")
      .method<&Handler::Resume>("Resume")
      .method<&Handler::Stop>("Stop")
      .method<&Handler::OnComplete>("OnComplete");
  b.Static("K4Engine.CoroutineEx").function("Start", [](std::shared_ptr<engine::Enumerator> routine) {
    return CoroutineEx::Start(std::move(routine));
  });
  b.Class<CoroutineManager, engine::Behaviour>("K4Engine.CoroutineManager")
      .static_property("Instance", [] { return CoroutineManager::Instance(); })
      .method("Run", [](CoroutineManager& m, std::shared_ptr<engine::Enumerator> routine) {
        return m.Run(std::move(routine));
      });

  using Task = CoroutineTaskManager::CoroutineTask;
  b.Class<Task>("K4Engine.CoroutineTaskManager.CoroutineTask")
      .property("Name", [](const Task& t) { return t.Name; })
      .property("m_IEnumerator", [](const Task& t) { return t.m_IEnumerator; })
      .property("BindObject", [](const Task& t) { return t.BindObject; })
      .property("Running", [](const Task& t) { return t.Running; })
      .property("Paused", [](const Task& t) { return t.Paused; })
      .property("IsDone", [](const Task& t) { return t.IsDone; })
      .method<&Task::Start>("Start")
      .method<&Task::Stop>("Stop")
      .method<&Task::Pause>("Pause")
      .method<&Task::Resume>("Resume");
  b.Class<CoroutineTaskManager, engine::Behaviour>("K4Engine.CoroutineTaskManager")
      .static_property("Instance", [] { return CoroutineTaskManager::Instance(); })
      // A table of the tasks that have not ended, by name (a copy).
      .static_property("taskDict",
                       [](lua_State* L) {
                         lua_createtable(L, 0, static_cast<int>(CoroutineTaskManager::taskDict.size()));
                         for (const auto& [name, task] : CoroutineTaskManager::taskDict) {
                           bridge::push_shared(L, task);
                           lua_setfield(L, -2, name.c_str());
                         }
                         return bridge::Pushed{1};
                       })
      .method("NewTask",
              [](CoroutineTaskManager& m, const std::string& key, std::shared_ptr<engine::Enumerator> e,
                 std::function<void(bool)> callback, engine::GameObject* bindObject, std::optional<bool> autoStart) {
                return m.NewTask(key, std::move(e), std::move(callback), bindObject, autoStart.value_or(true));
              })
      .method<&CoroutineTaskManager::StartTask>("StartTask")
      .method<&CoroutineTaskManager::PauseTask>("PauseTask")
      .method<&CoroutineTaskManager::ResumeTask>("ResumeTask")
      .method<&CoroutineTaskManager::Restart>("Restart")
      .method("Stop", [](CoroutineTaskManager& m, const std::string& key,
                         std::optional<bool> remove) { m.Stop(key, remove.value_or(true)); })
      .method<&CoroutineTaskManager::StopAll>("StopAll");
}

void bind_strings(bridge::Binder& b) {
  b.Static("StringHelper")
      .function("Contact",
                [](bridge::VarArgs args) {
                  const auto texts = optional_texts(args);
                  return StringHelper::Contact(std::span<const std::optional<std::string>>(texts));
                })
      .function("Format", [](std::string_view input, bridge::VarArgs args) { return format_args(input, args); })
      .function("Fmt", [](std::string_view input, bridge::VarArgs args) { return format_args(input, args); })
      .function("FormatArray",
                [](std::string_view input, const std::vector<std::string>& array) {
                  return StringHelper::FormatArray(input, array);
                })
      .function<&StringHelper::ReplaceEx>("ReplaceEx")
      .function<&StringHelper::Replace>("Replace")
      .function<&StringHelper::ToMD5x2>("ToMD5x2")
      .function<&StringHelper::ToIntArray>("ToIntArray");
}

}  // namespace

void BindUtil(bridge::Binder& b) {
  bind_routines(b);
  bind_strings(b);
  b.Static("K4Engine.Log")
      .function("I",
                [](std::string_view format, bridge::VarArgs args) { write_log(engine::LogLevel::Info, format, args); })
      .function("W", [](std::string_view format,
                        bridge::VarArgs args) { write_log(engine::LogLevel::Warning, format, args); })
      .function("E",
                [](std::string_view format, bridge::VarArgs args) { write_log(engine::LogLevel::Error, format, args); })
      .static_property(
          "consoleVisible", [] { return Log::consoleVisible.load(); },
          [](bool visible) { Log::consoleVisible.store(visible); });
  b.Static("K4Engine.TimeUtility").function<&TimeUtility::FMT_C2_MS>("FMT_C2_MS");
}

}  // namespace kel::bindings
