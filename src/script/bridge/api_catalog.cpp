/*
 * Keeps a record of host types by dotted name, compares it with what a Lua state holds, and spells
 * script types as text. type() hands out entries to fill; Problems() then judges the entries
 * alone, while ReadEnumValues() and Unrecorded() walk the global host table, so they need a state
 * whose bindings are in place. Both walks leave the Lua stack as they found it. spell() works
 * recursively on a ScriptType, whether deduced or split from hand-written text by the two parsers.
 */
#include "script/bridge/api_catalog.h"

#include <algorithm>
#include <cctype>

namespace kel::bridge {

namespace {

std::string trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return std::string(s);
}

// Splits at commas outside brackets ("fun(a: x, b: y), table<string, integer>" is two items).
std::vector<std::string> split_top_level(std::string_view s) {
  std::vector<std::string> out;
  int depth = 0;
  size_t start = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '(' || s[i] == '<') ++depth;
    if (s[i] == ')' || s[i] == '>') --depth;
    if (s[i] == ',' && depth == 0) {
      out.push_back(trim(s.substr(start, i - start)));
      start = i + 1;
    }
  }
  // The last item has no comma after it. Blank input therefore gives one empty item, not none, so
  // both parsers test for blank text before they split.
  out.push_back(trim(s.substr(start)));
  return out;
}

bool is_identifier(std::string_view s) {
  if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0]))) return false;
  return std::all_of(s.begin(), s.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

bool is_builtin_type(std::string_view s) {
  static const char* const kBuiltins[] = {"any",   "nil",      "boolean", "integer", "number",
                                          "table", "function", "thread",  "string",  "userdata"};
  return std::any_of(std::begin(kBuiltins), std::end(kBuiltins), [&](const char* b) { return s == b; });
}

// A hand-written type with the class names in it prefixed by "host.".
std::string prefix_written(std::string_view text) {
  // Words take in dots, so a qualified name gets one prefix: "fun(a: engine.Component?): string"
  // becomes "fun(a: host.engine.Component?): string", with the parameter name, "fun" and the
  // builtin left alone.
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    if (std::isalpha(static_cast<unsigned char>(text[i])) || text[i] == '_') {
      size_t j = i;
      while (j < text.size() && (std::isalnum(static_cast<unsigned char>(text[j])) || text[j] == '_' || text[j] == '.'))
        ++j;
      const std::string_view word = text.substr(i, j - i);
      const bool is_param_name = j < text.size() && text[j] == ':';  // fun(name: type)
      if (!is_param_name && !is_builtin_type(word) && word != "fun") out += "host.";
      out += word;
      i = j;
    } else {
      out += text[i++];
    }
  }
  return out;
}

// Only a bar outside round brackets counts: "integer|string" is a union, but "fun(x:
// integer|string)" is not, since its bar belongs to a parameter.
bool is_union(const std::string& s) {
  int depth = 0;
  for (char c : s) {
    if (c == '(') ++depth;
    if (c == ')') --depth;
    if (c == '|' && depth == 0) return true;
  }
  return false;
}

}  // namespace

const ApiMember* ApiType::find(std::string_view member) const {
  for (const auto& m : members)
    if (m.name == member) return &m;
  return nullptr;
}

// Entries sit behind unique_ptr, so a returned reference stays valid when types_ grows. A repeated
// name keeps its first module, and its kind changes only when Class is asked for: Statics after
// Class leaves it a class.
ApiType& ApiCatalog::type(const std::string& name, ApiType::Kind kind) {
  for (auto& t : types_) {
    if (t->name == name) {
      if (kind == ApiType::Kind::Class) t->kind = kind;  // statics first, the class later
      return *t;
    }
  }
  auto t = std::make_unique<ApiType>();
  t->kind = kind;
  t->name = name;
  t->module = module_;
  types_.push_back(std::move(t));
  return *types_.back();
}

const ApiType* ApiCatalog::find(std::string_view name) const {
  for (const auto& t : types_)
    if (t->name == name) return t.get();
  return nullptr;
}

void ApiCatalog::ReadEnumValues(lua_State* L) {
  for (auto& t : types_) {
    if (t->kind != ApiType::Kind::Enum) continue;
    t->values.clear();
    lua_pushglobaltable(L);
    lua_getfield(L, -1, "host");
    lua_remove(L, -2);
    std::string_view path = t->name;
    // Follows the dotted name with a single value left on the stack: for "engine.Mode", host is
    // replaced by its "engine" entry, then that by its "Mode" entry. A missing part leaves nil,
    // which ends the loop and leaves the type without values.
    while (lua_type(L, -1) == LUA_TTABLE && !path.empty()) {
      const size_t dot = path.find('.');
      const std::string part(path.substr(0, dot));
      path = dot == std::string_view::npos ? std::string_view{} : path.substr(dot + 1);
      lua_pushstring(L, part.c_str());
      lua_rawget(L, -2);
      lua_remove(L, -2);
    }
    if (lua_type(L, -1) == LUA_TTABLE) {
      lua_pushnil(L);
      while (lua_next(L, -2)) {
        // The key's type is tested first because lua_tostring changes a number key in place, which
        // breaks lua_next. Float values are skipped.
        if (lua_type(L, -2) == LUA_TSTRING && lua_isinteger(L, -1))
          t->values.emplace_back(lua_tostring(L, -2), lua_tointeger(L, -1));
        lua_pop(L, 1);
      }
    }
    lua_pop(L, 1);
    // lua_next promises no order, so equal values are sorted by name to keep the result
    // repeatable.
    std::sort(t->values.begin(), t->values.end(), [](const auto& a, const auto& b) {
      return a.second != b.second ? a.second < b.second : a.first < b.first;
    });
  }
}

namespace {

// Gathers names found in the state but not in the catalogue. table() handles namespaces and passes
// a recorded type to type_table(), which calls back for nested tables. Recursion enters only paths
// that are, or lead to, a recorded name, so a table that contains itself cannot loop for ever.
// Indices must be absolute, since lua_next pushes above them.
struct Walk {
  lua_State* L;
  const ApiCatalog& catalog;
  std::vector<std::string> out;

  // The added dot limits matches to whole parts: "engine" is a namespace of "engine.GameObject",
  // but "eng" is not.
  bool is_namespace(const std::string& path) const {
    const std::string prefix = path + ".";
    for (const auto& t : catalog.types())
      if (t->name.compare(0, prefix.size(), prefix) == 0) return true;
    return false;
  }

  const ApiType* by_info(const TypeInfo* info) const {
    for (const auto& t : catalog.types())
      if (t->info == info) return t.get();
    return nullptr;
  }

  // An instance member of `type` or of a class it derives from.
  bool has_instance_member(const ApiType& type, const std::string& name) const {
    // An inherited name counts as recorded when a base declares it. The chain also ends at a base
    // the catalogue does not hold.
    for (const ApiType* t = &type; t; t = t->base ? by_info(t->base) : nullptr)
      if (t->find(name)) return true;
    return false;
  }

  void keys_of(int idx, const std::string& where, const ApiType& type, bool instance) {
    if (lua_type(L, idx) != LUA_TTABLE) return;
    lua_pushnil(L);
    while (lua_next(L, idx)) {
      if (lua_type(L, -2) == LUA_TSTRING) {
        const std::string key = lua_tostring(L, -2);
        const bool found = instance ? has_instance_member(type, key) : type.find(key) != nullptr;
        if (!found) out.push_back("host." + type.name + where + key);
      }
      lua_pop(L, 1);
    }
  }

  void type_table(int idx, const ApiType& type) {
    // An enumeration's values are read from the table itself; an alias is its target's table.
    if (type.kind == ApiType::Kind::Enum || type.kind == ApiType::Kind::Alias) return;
    lua_pushnil(L);
    while (lua_next(L, idx)) {
      if (lua_type(L, -2) == LUA_TSTRING) {
        const std::string key = lua_tostring(L, -2);
        if (lua_type(L, -1) == LUA_TTABLE &&
            (catalog.find(type.name + "." + key) || is_namespace(type.name + "." + key))) {
          table(lua_gettop(L), type.name + "." + key);
        } else if (!type.find(key)) {
          out.push_back("host." + type.name + "." + key);
        }
      }
      lua_pop(L, 1);
    }
    // Getters of static properties sit in the type table's own metatable, out of the loop's sight.
    // Without a metatable nothing is pushed, hence the pops inside the branch.
    if (lua_getmetatable(L, idx)) {
      lua_getfield(L, -1, "__sgetters");
      keys_of(lua_gettop(L), ".", type, false);
      lua_pop(L, 2);
    }
    // Instance members are in the metatable that the registry holds under the TypeInfo's address,
    // the key push_metatable() also uses. lua_rawgetp pushes nil for an absent entry, so the last
    // pop runs either way.
    if (type.info) {
      if (lua_rawgetp(L, LUA_REGISTRYINDEX, type.info) == LUA_TTABLE) {
        const int mt = lua_gettop(L);
        lua_getfield(L, mt, "__methods");
        keys_of(lua_gettop(L), ":", type, true);
        lua_pop(L, 1);
        lua_getfield(L, mt, "__getters");
        keys_of(lua_gettop(L), ".", type, true);
        lua_pop(L, 1);
      }
      lua_pop(L, 1);
    }
  }

  void table(int idx, const std::string& path) {
    if (const ApiType* type = catalog.find(path)) {
      type_table(idx, *type);
      return;
    }
    // A namespace has no members of its own, so a string key that leads to no recorded type is
    // reported whatever its value.
    lua_pushnil(L);
    while (lua_next(L, idx)) {
      if (lua_type(L, -2) == LUA_TSTRING) {
        const std::string key = lua_tostring(L, -2);
        const std::string full = path.empty() ? key : path + "." + key;
        if (lua_type(L, -1) == LUA_TTABLE && (catalog.find(full) || is_namespace(full))) {
          table(lua_gettop(L), full);
        } else {
          out.push_back("host." + full);
        }
      }
      lua_pop(L, 1);
    }
  }
};

}  // namespace

std::vector<std::string> ApiCatalog::Unrecorded(lua_State* L) const {
  Walk walk{L, *this, {}};
  lua_pushglobaltable(L);
  lua_getfield(L, -1, "host");
  if (lua_type(L, -1) == LUA_TTABLE) walk.table(lua_gettop(L), "");
  lua_pop(L, 2);
  std::sort(walk.out.begin(), walk.out.end());
  return walk.out;
}

namespace {

// Also looks inside arrays, optionals and callbacks. The name is read through `cls` at the time of
// the call, so a class bound after the member was declared still counts as bound.
bool names_unbound_class(const ScriptType& t) {
  if (t.kind == ScriptType::Kind::Class && (!t.cls || t.cls->name.empty())) return true;
  for (const auto& p : t.params)
    if (names_unbound_class(p)) return true;
  for (const auto& r : t.results)
    if (names_unbound_class(r)) return true;
  return false;
}

bool is_lua_keyword(std::string_view s) {
  static const char* const kKeywords[] = {"and",      "break",  "do",   "else", "elseif", "end",  "false", "for",
                                          "function", "goto",   "if",   "in",   "local",  "nil",  "not",   "or",
                                          "repeat",   "return", "then", "true", "until",  "while"};
  return std::any_of(std::begin(kKeywords), std::end(kKeywords), [&](const char* k) { return s == k; });
}

}  // namespace

std::vector<std::string> ApiCatalog::Problems() const {
  std::vector<std::string> out;
  for (const auto& t : types_) {
    const std::string where = "host." + t->name;
    if (t->doc.empty()) out.push_back(where + ": no description (give one after its name where it is bound)");
    for (const auto& m : t->members) {
      const std::string at = where + (m.kind == ApiMember::Kind::Method ? ":" : ".") + m.name;
      if (m.doc.empty()) out.push_back(at + ": no description (give one after its name where it is bound)");
      if (!m.signature_problem.empty()) out.push_back(at + ": " + m.signature_problem);
      // One flag for parameters and results gives a member a single line, however many unbound
      // types it names.
      bool unbound = false;
      for (const auto& p : m.params) {
        unbound = unbound || names_unbound_class(p.type);
        if (is_lua_keyword(p.name)) out.push_back(at + ": the parameter name '" + p.name + "' is a Lua keyword");
      }
      for (const auto& r : m.results) unbound = unbound || names_unbound_class(r);
      if (unbound) out.push_back(at + ": it takes or gives a host type that is not bound for scripts");
    }
  }
  return out;
}

std::string spell(const ScriptType& type, bool host_prefix) {
  using K = ScriptType::Kind;
  const std::string host = host_prefix ? "host." : "";
  switch (type.kind) {
    case K::Any: return "any";
    case K::Nil: return "nil";
    case K::Boolean: return "boolean";
    case K::Integer: return "integer";
    case K::Number: return "number";
    case K::String: return "string";
    case K::Table: return "table";
    case K::Function: return "function";
    case K::Routine: return "function|thread|" + host + "engine.Enumerator";
    // Parameters have no names here, so they are numbered: an integer parameter and a boolean
    // result give "fun(arg1: integer): boolean".
    case K::Callback: {
      std::string out = "fun(";
      for (size_t i = 0; i < type.params.size(); ++i) {
        if (i) out += ", ";
        out += "arg" + std::to_string(i + 1) + ": " + spell(type.params[i], host_prefix);
      }
      out += ")";
      for (size_t i = 0; i < type.results.size(); ++i) out += (i ? ", " : ": ") + spell(type.results[i], host_prefix);
      return out;
    }
    case K::Class:
      if (!type.cls || type.cls->name.empty()) return "any";
      return host + type.cls->name;
    case K::Array: {
      const std::string element = type.params.empty() ? "any" : spell(type.params[0], host_prefix);
      // Brackets make "[]" apply to the whole element: "integer|string" becomes
      // "(integer|string)[]", and "integer?" becomes "(integer?)[]".
      return (is_union(element) || element.back() == '?' ? "(" + element + ")" : element) + "[]";
    }
    case K::Optional: {
      const std::string inner = type.params.empty() ? "any" : spell(type.params[0], host_prefix);
      return is_union(inner) || inner.rfind("fun(", 0) == 0 ? inner + "|nil" : inner + "?";
    }
    case K::Written: return host_prefix ? prefix_written(type.text) : type.text;
  }
  return "any";
}

// `params` must not be null; blank text is a valid empty list. After false, `out` can still hold
// the items before the bad one.
bool parse_doc_params(const char* params, std::vector<ApiParam>& out, bool typed) {
  out.clear();
  const std::string_view text = params;
  if (trim(text).empty()) return true;
  for (const std::string& item : split_top_level(text)) {
    ApiParam p;
    if (typed) {
      // The first colon ends the name, so "cb: fun(a: string)" gives the name "cb" and the type
      // "fun(a: string)".
      const size_t colon = item.find(':');
      if (colon == std::string::npos) return false;
      p.name = trim(std::string_view(item).substr(0, colon));
      p.type.kind = ScriptType::Kind::Written;
      p.type.text = trim(std::string_view(item).substr(colon + 1));
      if (p.type.text.empty()) return false;
    } else {
      p.name = item;
    }
    // An empty item, such as the one after a trailing comma, has no valid name and fails here.
    if (!is_identifier(p.name) && p.name != "...") return false;
    out.push_back(std::move(p));
  }
  return true;
}

std::vector<ScriptType> parse_doc_results(const char* results) {
  std::vector<ScriptType> out;
  if (trim(results).empty()) return out;
  for (const std::string& item : split_top_level(results)) {
    ScriptType t;
    t.kind = ScriptType::Kind::Written;
    t.text = item;
    out.push_back(std::move(t));
  }
  return out;
}

}  // namespace kel::bridge
