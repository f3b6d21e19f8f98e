// The host log and time stamps for scripts: host.K4Engine.Log.I/W/E(format, ...) with numbered
// placeholders, as the host's own code writes them.
#include <string>
#include <vector>

#include "script/bridge/bridge.h"
#include "util/format.h"
#include "util/log.h"

namespace K4Engine {

namespace {

// A script value as the log prints it: nil as nothing, booleans as True/False, numbers as the
// host prints them.
std::string log_text(lua_State* L, int idx) {
  switch (lua_type(L, idx)) {
    case LUA_TNONE:
    case LUA_TNIL: return {};
    case LUA_TBOOLEAN: return ToText(lua_toboolean(L, idx) != 0);
    case LUA_TNUMBER: return lua_isinteger(L, idx) ? ToText(lua_tointeger(L, idx)) : ToText(lua_tonumber(L, idx));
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

}  // namespace

void BindUtil(bridge::Binder& b) {
  b.Static("K4Engine.Log")
      .function("I", [](std::string_view format, bridge::VarArgs args) { write_log(engine::LogLevel::Info, format, args); })
      .function("W", [](std::string_view format, bridge::VarArgs args) { write_log(engine::LogLevel::Warning, format, args); })
      .function("E", [](std::string_view format, bridge::VarArgs args) { write_log(engine::LogLevel::Error, format, args); })
      .static_property("consoleVisible", [] { return Log::consoleVisible.load(); },
                       [](bool visible) { Log::consoleVisible.store(visible); });
  b.Static("K4Engine.TimeUtility").function<&TimeUtility::FMT_C2_MS>("FMT_C2_MS");
}

}  // namespace K4Engine
