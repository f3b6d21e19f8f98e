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
    // LUA_TNONE is an index beyond the top of the stack. It gives an empty text like nil, so a
    // caller need not check the index first.
    case LUA_TNONE:
    case LUA_TNIL: return {};
    case LUA_TBOOLEAN: return util::ToText(lua_toboolean(L, idx) != 0);
    case LUA_TNUMBER:
      // Integers and floats take separate paths so that large integers stay exact.
      // 9007199254740993 (2^53 + 1) has no exact double and would print as another number if read
      // through lua_tonumber.
      return lua_isinteger(L, idx) ? util::ToText(lua_tointeger(L, idx)) : util::ToText(lua_tonumber(L, idx));
    default: {
      size_t n = 0;
      // Strings come back as they are; tables, functions and userdata go through luaL_tolstring,
      // which honours a __tostring metamethod. It pushes its result in every case, hence the pop
      // below.
      const char* s = luaL_tolstring(L, idx, &n);
      // The copy has to come before the pop, since s points into the Lua string on the stack.
      std::string out(s, n);
      lua_pop(L, 1);
      return out;
    }
  }
}

void write_log(engine::LogLevel level, std::string_view format, const bridge::VarArgs& args) {
  // The flag is tested before any argument is turned into text, so a silenced log costs almost
  // nothing and runs no __tostring. It covers all three levels: with the flag off, errors from
  // scripts are not written either. Relaxed order is enough because no other data is published
  // through the flag.
  if (!Log::consoleVisible.load(std::memory_order_relaxed)) return;
  std::vector<std::string> texts;
  texts.reserve(static_cast<size_t>(args.count()));
  // Each argument keeps its position, so a nil does not shift the ones after it. For Log.I("{0} of
  // {1}", nil, 5) the texts are "" and "5", and {1} still means the 5.
  for (int i = 0; i < args.count(); ++i) texts.push_back(log_text(args.L, args.first + i));
  // The time stamp is taken here, when the line is put together, and not when the sink writes it.
  engine::log().write(level, Log::Line(TimeUtility::FMT_C2_MS(), format, texts));
}

// The variadic arguments as optional texts (nil is none), for StringHelper.
std::vector<std::optional<std::string>> optional_texts(const bridge::VarArgs& args) {
  // Unlike log_text alone, this keeps nil apart from an empty string. The arguments ("a", nil, 1)
  // become "a", nullopt, "1", whereas "" stays a present, empty text.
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

// Shared by Format and Fmt. It turns arguments into text just as the log does, so a value reads
// the same in both. A nil becomes an empty text and holds its number: "{0}-{1}" with nil and 5
// gets the texts "" and "5".
std::string format_args(std::string_view input, const bridge::VarArgs& args) {
  std::vector<std::string> texts;
  for (int i = 0; i < args.count(); ++i) texts.push_back(log_text(args.L, args.first + i));
  return StringHelper::FormatArray(input, texts);
}

void bind_routines(bridge::Binder& b) {
  using Handler = CoroutineHandler;
  b.Class<Handler>("K4Engine.CoroutineHandler",
                   "A handle on a routine stepped once per frame: pause, resume, stop and completion listeners.")
      .property("Coroutine", "The routine it runs.", [](const Handler& h) { return h.Coroutine; })
      .property("Paused", "Whether it is paused.", [](const Handler& h) { return h.Paused; })
      .property("Running", "Whether it is running.", [](const Handler& h) { return h.Running; })
      .property("Stopped", "Whether it was stopped.", [](const Handler& h) { return h.Stopped; })
      .method<&Handler::Start>(
          "Start", "Starts the routine (its first step runs before Start returns); nothing when it is already running.")
      .method<&Handler::Pause>("Pause", "Pauses the routine; it keeps its place.")
      .method<&Handler::Resume>("Resume", "Goes on after Pause.")
      .method<&Handler::Stop>("Stop", "Stops the routine at its next step.")
      .method<&Handler::OnComplete>("OnComplete", {"Adds a completion listener, f(stopped); returns the handle so "
                                                   "calls chain. A finished handle calls it at once.",
                                                   "listener"});
  // The handle is the script's means of control afterwards. Since the first step runs inside
  // Start, its effects are already visible when the caller receives the handle.
  b.Static("K4Engine.CoroutineEx", "Starts routines on the host's routine runner.")
      .function("Start",
                {"Starts a routine (a Lua function, a coroutine or a host routine) with a handle; its first step runs "
                 "before Start returns.",
                 "routine"},
                [](std::shared_ptr<engine::Enumerator> routine) { return CoroutineEx::Start(std::move(routine)); });
  // The second template argument names engine::Behaviour as the base class. Run is an instance
  // method, so a script reaches it through Instance.
  b.Class<CoroutineManager, engine::Behaviour>("K4Engine.CoroutineManager",
                                               "The host's routine runner: a component that survives scene loads.")
      .static_property("Instance", "The routine runner.", [] { return CoroutineManager::Instance(); })
      .method(
          "Run", {"Runs a routine on the runner.", "routine"},
          [](CoroutineManager& m, std::shared_ptr<engine::Enumerator> routine) { return m.Run(std::move(routine)); });

  using Task = CoroutineTaskManager::CoroutineTask;
  b.Class<Task>("K4Engine.CoroutineTaskManager.CoroutineTask", "A named routine of the task manager.")
      .property("Name", "The task's name.", [](const Task& t) { return t.Name; })
      .property("m_IEnumerator", "The routine it runs.", [](const Task& t) { return t.m_IEnumerator; })
      .property("BindObject", "The object it is bound to: destroying it stops the task.",
                [](const Task& t) { return t.BindObject; })
      .property("Running", "Whether it is running.", [](const Task& t) { return t.Running; })
      .property("Paused", "Whether it is paused.", [](const Task& t) { return t.Paused; })
      .property("IsDone", "Whether it has ended.", [](const Task& t) { return t.IsDone; })
      .method<&Task::Start>("Start", "Starts the task.")
      .method<&Task::Stop>("Stop", "Stops the task.")
      .method<&Task::Pause>("Pause", "Pauses the task.")
      .method<&Task::Resume>("Resume", "Goes on after Pause.");
  // The methods need the object from Instance, while taskDict is static and is read without one.
  b.Class<CoroutineTaskManager, engine::Behaviour>("K4Engine.CoroutineTaskManager",
                                                   "Named routines: start, pause, resume, restart and stop by name.")
      .static_property("Instance", "The task manager.", [] { return CoroutineTaskManager::Instance(); })
      // A table of the tasks that have not ended, by name (a copy).
      .static_property("taskDict",
                       {"The tasks that have not ended, by name (a copy).", nullptr,
                        "table<string, K4Engine.CoroutineTaskManager.CoroutineTask>"},
                       [](lua_State* L) {
                         // The size is only a hint that reserves hash slots, with none for the
                         // array part because the keys are names. The table is built anew at each
                         // read, so a script that loops over it should read the property once, and
                         // changing the table does not change the manager's own.
                         lua_createtable(L, 0, static_cast<int>(CoroutineTaskManager::taskDict.size()));
                         for (const auto& [name, task] : CoroutineTaskManager::taskDict) {
                           // Leaves the task on top with the table just below it, which is why
                           // lua_setfield addresses the table as -2. That call pops the task, so
                           // each round ends with the table on top again.
                           bridge::push_shared(L, task);
                           lua_setfield(L, -2, name.c_str());
                         }
                         return bridge::Pushed{1};
                       })
      .method("NewTask",
              {"Makes a task under a name: routine, callback(done) at its end, an object it is bound to, started at "
               "once unless autoStart is false.",
               "name, routine, callback, bindObject, autoStart"},
              [](CoroutineTaskManager& m, const std::string& key, std::shared_ptr<engine::Enumerator> e,
                 std::function<void(bool)> callback, engine::GameObject* bindObject, std::optional<bool> autoStart) {
                // The optional separates "not given" from false: with autoStart missing or nil the
                // task starts at once, and only an explicit false leaves it waiting for StartTask.
                // The routine and the callback are moved on, as nothing here uses them again.
                return m.NewTask(key, std::move(e), std::move(callback), bindObject, autoStart.value_or(true));
              })
      .method<&CoroutineTaskManager::StartTask>("StartTask", {"Starts a task by name.", "name"})
      .method<&CoroutineTaskManager::PauseTask>("PauseTask", {"Pauses a task by name.", "name"})
      .method<&CoroutineTaskManager::ResumeTask>("ResumeTask", {"Resumes a task by name.", "name"})
      .method<&CoroutineTaskManager::Restart>("Restart", {"Starts a task over by name.", "name"})
      .method("Stop", {"Stops a task by name, and forgets it unless remove is false.", "name, remove"},
              [](CoroutineTaskManager& m, const std::string& key, std::optional<bool> remove) {
                // A missing or nil remove counts as true, so the plain Stop(name) also drops the
                // task from the manager. A script that wants to use the name again, for instance
                // with Restart, passes false.
                m.Stop(key, remove.value_or(true));
              })
      .method<&CoroutineTaskManager::StopAll>("StopAll", "Stops every task.");
}

// The variadic functions turn their arguments into text with the helpers above, so they accept any
// Lua value. FormatArray instead gets a vector the binder has already converted, and the functions
// given as template arguments are bound directly.
void bind_strings(bridge::Binder& b) {
  b.Static("StringHelper", "Text helpers.")
      .function("Contact", {"The arguments' texts joined (nil is left out).", "...: any"},
                [](bridge::VarArgs args) {
                  // A named local, because the span on the next line only points into it and the
                  // vector must live until Contact returns.
                  const auto texts = optional_texts(args);
                  return StringHelper::Contact(std::span<const std::optional<std::string>>(texts));
                })
      .function(
          "Format",
          {"The format with \"{0}\", \"{1}\", ... filled from the further arguments.", "format: string, ...: any"},
          [](std::string_view input, bridge::VarArgs args) { return format_args(input, args); })
      .function("Fmt", {"The same as Format.", "format: string, ...: any"},
                [](std::string_view input, bridge::VarArgs args) { return format_args(input, args); })
      .function("FormatArray",
                {"The format with \"{0}\", \"{1}\", ... filled from an array of texts.", "format, texts"},
                [](std::string_view input, const std::vector<std::string>& array) {
                  return StringHelper::FormatArray(input, array);
                })
      .function<&StringHelper::ReplaceEx>(
          "ReplaceEx",
          {"The text with the character at an index (from 0) replaced; an index outside the text is an error.",
           "content, index, replacement"})
      .function<&StringHelper::Replace>(
          "Replace",
          {"The text with every occurrence of one text replaced by another; an empty one to replace is an error.",
           "content, orig, dest"})
      .function<&StringHelper::ToMD5x2>("ToMD5x2",
                                        {"The MD5 of the text's UTF-8 bytes, as 32 lower-case hex digits.", "text"})
      .function<&StringHelper::ToIntArray>("ToIntArray", {"The code of each 16-bit character of a text.", "text"});
}

}  // namespace

// Entry point for this group. The routines and string helpers have functions of their own; the log
// and the time helper are registered here.
void BindUtil(bridge::Binder& b) {
  bind_routines(b);
  bind_strings(b);
  // I, W and E differ only in the level they pass to write_log. consoleVisible has a second lambda
  // as its setter, so scripts can write it, and it is the same flag that write_log tests first.
  // Setting it to false therefore stops the lines of all three functions until it is true again.
  b.Static("K4Engine.Log", "The host log: I, W and E with numbered placeholders (\"{0}\") and a local time stamp.")
      .function("I",
                {"Writes a line to the log as information: the format with \"{0}\", \"{1}\", ... filled from the "
                 "further arguments.",
                 "format: string, ...: any"},
                [](std::string_view format, bridge::VarArgs args) { write_log(engine::LogLevel::Info, format, args); })
      .function(
          "W", {"Writes a line to the log as a warning.", "format: string, ...: any"},
          [](std::string_view format, bridge::VarArgs args) { write_log(engine::LogLevel::Warning, format, args); })
      .function("E", {"Writes a line to the log as an error.", "format: string, ...: any"},
                [](std::string_view format, bridge::VarArgs args) { write_log(engine::LogLevel::Error, format, args); })
      .static_property(
          "consoleVisible", "Whether the platform console (the log on screen) shows.",
          [] { return Log::consoleVisible.load(); }, [](bool visible) { Log::consoleVisible.store(visible); });
  // Binds the same function that write_log uses for its stamps, so a script can produce times in
  // the format of the log lines.
  b.Static("K4Engine.TimeUtility", "Time helpers.")
      .function<&TimeUtility::FMT_C2_MS>("FMT_C2_MS", "The local time now as \"yyyy-MM-dd HH:mm:ss.fff\".");
}

}  // namespace kel::bindings
