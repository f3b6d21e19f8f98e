/*
 * Binds the script modules into a short-lived Lua interpreter to fill a catalogue, and turns
 * single catalogue entries into the strings that renderers print. CollectReference does the first
 * part and returns the catalogue by value, so it outlives the interpreter. The other functions
 * keep no state and read only what is passed to them. member_signature is built on the two list
 * helpers and instance_name, so a change to any of those also changes its output.
 */
#include "api/api_reference.h"

#include <cctype>

#include "script/bindings/bindings_modules.h"
#include "script/bridge/bridge.h"
#include "script/lua_env.h"

namespace kel::api {

Reference CollectReference() {
  Reference out;
  K4Engine::LuaEnv::Options options;
  options.bind_host = false;
  K4Engine::LuaEnv env(options);
  bridge::Protected(env.life(), [&](lua_State* L) {
    bridge::Binder binder(L, &out.catalog);
    for (const auto& module : bindings::AllBindingsModules()) {
      // Set before bind, so that what this module declares is filed under its name; RenderText
      // starts a new section wherever that name changes.
      out.catalog.set_module(module.name);
      module.bind(binder);
    }
    bridge::Binder::SealNamespaces(L);
    // Reads from the interpreter the modules were just bound into, so it must come after the loop
    // and while env still exists.
    out.catalog.ReadEnumValues(L);
    out.unrecorded = out.catalog.Unrecorded(L);
  });
  return out;
}

std::string param_list(const bridge::ApiMember& m, bool host_prefix) {
  std::string out;
  for (const auto& p : m.params) {
    if (!out.empty()) out += ", ";
    out += p.name + ": " + bridge::spell(p.type, host_prefix);
  }
  if (m.variadic) out += out.empty() ? "..." : ", ...";
  return out;
}

std::string result_list(const bridge::ApiMember& m, bool host_prefix) {
  std::string out;
  for (const auto& r : m.results) {
    if (!out.empty()) out += ", ";
    out += bridge::spell(r, host_prefix);
  }
  return out;
}

std::string instance_name(const std::string& type_name) {
  const size_t dot = type_name.rfind('.');
  std::string name = type_name.substr(dot == std::string::npos ? 0 : dot + 1);
  // QNProtocolBuf -> qnProtocolBuf, UIButton -> uiButton, GameObject -> gameObject
  size_t upper = 0;
  while (upper < name.size() && std::isupper(static_cast<unsigned char>(name[upper]))) ++upper;
  // When a run of two or more capitals is followed by more characters, its last capital starts the
  // next word and is kept: UIButton has a run of 3, so 2 are lowered. A name that is all capitals,
  // such as AABB, is lowered whole, to aabb.
  const size_t lower_to = upper > 1 && upper < name.size() ? upper - 1 : upper;
  for (size_t i = 0; i < lower_to; ++i) name[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
  if (!name.empty() && name[0] == '_') name = "object" + name;
  return name.empty() ? "object" : name;
}

const char* kind_label(bridge::ApiMember::Kind kind) {
  using K = bridge::ApiMember::Kind;
  switch (kind) {
    case K::Constructor: return "constructor";
    case K::Method: return "method";
    case K::Property: return "property";
    case K::Field: return "field";
    case K::Event: return "event";
    case K::Indexer: return "indexer";
    case K::Operator: return "operator";
    case K::Function: return "function";
    case K::StaticProperty: return "static property";
    case K::Constant: return "constant";
  }
  return "member";
}

std::string member_signature(const bridge::ApiType& type, const bridge::ApiMember& m) {
  using K = bridge::ApiMember::Kind;
  const std::string results = result_list(m, false);
  const std::string arrow = results.empty() ? "" : " -> " + results;
  // Members written as "name: type" need something after the colon, so a missing result type
  // becomes any; calls just drop the arrow.
  const std::string value = results.empty() ? "any" : results;
  const std::string self = instance_name(type.name);
  const std::string cls = "host." + type.name;
  switch (m.kind) {
    case K::Constructor: return cls + "(" + param_list(m, false) + ")" + arrow;
    case K::Method: return self + ":" + m.name + "(" + param_list(m, false) + ")" + arrow;
    case K::Property:
    case K::Field: return self + "." + m.name + ": " + value;
    case K::Event: return self + "." + m.name + ":AddListener(fun(" + param_list(m, false) + "))";
    case K::Indexer: return self + "[" + param_list(m, false) + "]: " + value;
    case K::Operator: return m.name + "(" + param_list(m, false) + ")" + arrow;
    case K::Function: return cls + "." + m.name + "(" + param_list(m, false) + ")" + arrow;
    case K::StaticProperty:
    case K::Constant: return cls + "." + m.name + ": " + value;
  }
  return m.name;
}

}  // namespace kel::api
