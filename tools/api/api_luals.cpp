// kel api --luals: a LuaLS definition file (---@meta) so an editor completes host calls. Every
// namespace and type becomes a table, every function a stub; the file is plain Lua.
#include <algorithm>
#include <cctype>
#include <set>

#include "api/api_reference.h"

namespace kel::api {

namespace {

using bridge::ApiMember;
using bridge::ApiType;

bool is_name(const std::string& s) {
  static const std::set<std::string> kKeywords = {
      "and", "break", "do",  "else", "elseif", "end",    "false",  "for",  "function", "goto",  "if",
      "in",  "local", "nil", "not",  "or",     "repeat", "return", "then", "true",     "until", "while"};
  if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0])) || kKeywords.count(s)) return false;
  return std::all_of(s.begin(), s.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// `base.member`, or `base["member"]` where the member is no Lua name.
std::string path_of(const std::string& base, const std::string& member) {
  return is_name(member) ? base + "." + member : base + "[\"" + member + "\"]";
}

// A comment line, with line breaks of a description kept inside comments.
std::string comment(const std::string& text) {
  std::string out = "---";
  for (char c : text) out += c == '\n' ? std::string("\n---") : std::string(1, c);
  return out + "\n";
}

const char* operator_name(const std::string& meta) {
  static const std::pair<const char*, const char*> kOperators[] = {
      {"__add", "add"},   {"__sub", "sub"},  {"__mul", "mul"},   {"__div", "div"},       {"__mod", "mod"},
      {"__pow", "pow"},   {"__unm", "unm"},  {"__idiv", "idiv"}, {"__concat", "concat"}, {"__len", "len"},
      {"__band", "band"}, {"__bor", "bor"},  {"__bxor", "bxor"}, {"__shl", "shl"},       {"__shr", "shr"},
      {"__bnot", "bnot"}, {"__call", "call"}};
  for (const auto& [m, op] : kOperators)
    if (meta == m) return op;
  return nullptr;
}

void write_function(std::string& out, const std::string& owner, const ApiMember& m, bool method) {
  out += comment(m.doc);
  std::string names;
  for (const auto& p : m.params) {
    out += "---@param " + p.name + " " + bridge::spell(p.type, true) + "\n";
    if (!names.empty()) names += ", ";
    names += p.name;
  }
  if (m.variadic) {
    out += "---@param ... any\n";
    names += names.empty() ? "..." : ", ...";
  }
  for (const auto& r : m.results) out += "---@return " + bridge::spell(r, true) + "\n";
  if (is_name(m.name)) {
    out += "function " + owner + (method ? ":" : ".") + m.name + "(" + names + ") end\n\n";
  } else {
    out += path_of(owner, m.name) + " = function(" + std::string(method ? (names.empty() ? "self" : "self, ") : "") +
           names + ") end\n\n";
  }
}

void write_type(std::string& out, const ApiType& t) {
  const std::string path = "host." + t.name;
  if (t.kind == ApiType::Kind::Alias) {
    out +=
        comment(t.doc) + "---@class " + path + ": host." + t.alias_of + "\n" + path + " = host." + t.alias_of + "\n\n";
    return;
  }
  if (t.kind == ApiType::Kind::Enum) {
    out += comment(t.doc) + "---@enum " + path + "\n" + path + " = {\n";
    for (const auto& [name, value] : t.values)
      out += "  " + (is_name(name) ? name : "[\"" + name + "\"]") + " = " + std::to_string(value) + ",\n";
    out += "}\n\n";
    return;
  }
  out += comment(t.doc) + "---@class " + path;
  if (t.base) out += ": host." + t.base->name;
  out += "\n";
  for (const auto& m : t.members) {
    const std::string value = m.results.empty() ? "any" : bridge::spell(m.results.front(), true);
    switch (m.kind) {
      case ApiMember::Kind::Property:
      case ApiMember::Kind::Field:
      case ApiMember::Kind::StaticProperty:
      case ApiMember::Kind::Constant:
        out += "---@field " + m.name + " " + value + " " + m.doc + (m.writable ? "" : " (read-only)") + "\n";
        break;
      case ApiMember::Kind::Event: {
        std::string listener = "fun(";
        for (size_t i = 0; i < m.params.size(); ++i)
          listener += (i ? ", " : "") + m.params[i].name + ": " + bridge::spell(m.params[i].type, true);
        out += "---@field " + m.name + " " + value + " " + m.doc + " Listeners: " + listener + ").\n";
        break;
      }
      case ApiMember::Kind::Indexer: {
        const std::string key = m.params.empty() ? "integer" : bridge::spell(m.params.front().type, true);
        out += "---@field [" + key + "] " + value + "\n";
        break;
      }
      case ApiMember::Kind::Operator:
        if (const char* op = operator_name(m.name)) {
          out += "---@operator " + std::string(op);
          if (m.params.size() > 1) out += "(" + bridge::spell(m.params[1].type, true) + ")";
          out += ": " + value + "\n";
        }
        break;
      case ApiMember::Kind::Constructor: {
        std::string ctor = "fun(";
        for (size_t i = 0; i < m.params.size(); ++i)
          ctor += (i ? ", " : "") + m.params[i].name + ": " + bridge::spell(m.params[i].type, true);
        if (m.variadic) ctor += m.params.empty() ? "..." : ", ...";
        out += "---@overload " + ctor + "): " + value + "\n";
        break;
      }
      case ApiMember::Kind::Method:
      case ApiMember::Kind::Function: break;
    }
  }
  out += path + " = {}\n\n";
  for (const auto& m : t.members) {
    if (m.kind == ApiMember::Kind::Method) write_function(out, path, m, true);
    if (m.kind == ApiMember::Kind::Function) write_function(out, path, m, false);
  }
}

}  // namespace

std::string RenderLuaLS(const bridge::ApiCatalog& catalog) {
  std::string out =
      "---@meta\n"
      "-- The host's script API for lua-language-server, generated by `kel api --luals`; do not edit.\n"
      "-- Put it where the editor's workspace library finds it (for example beside the game's scripts).\n\n";
  // Parents before children: every namespace and type path in order, each namespace made once.
  std::vector<const ApiType*> types;
  for (const auto& t : catalog.types()) types.push_back(t.get());
  std::sort(types.begin(), types.end(), [](const ApiType* a, const ApiType* b) { return a->name < b->name; });
  std::set<std::string> made;
  auto make_namespace = [&](const std::string& path) {
    if (!made.insert(path).second) return;
    out += "---@class " + path + "\n" + path + " = {}\n\n";
  };
  make_namespace("host");
  // Aliases last: their targets are made by then.
  std::stable_partition(types.begin(), types.end(), [](const ApiType* t) { return t->kind != ApiType::Kind::Alias; });
  for (const ApiType* t : types) {
    std::string path = "host";
    std::string_view rest = t->name;
    while (true) {
      const size_t dot = rest.find('.');
      if (dot == std::string_view::npos) break;
      path += "." + std::string(rest.substr(0, dot));
      rest.remove_prefix(dot + 1);
      if (!catalog.find(path.substr(5))) make_namespace(path);
    }
    made.insert("host." + t->name);
    write_type(out, *t);
  }
  return out;
}

}  // namespace kel::api
