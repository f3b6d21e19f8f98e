// The script surface as data: every host type a binder declared, with its members, their script
// types (deduced from the bound C++ signatures) and one-line descriptions. Filled only when a
// binder is given a catalogue (kel api, the reference tests); binding for a game records nothing.
#pragma once

#include <lua.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "script/bridge/box.h"

namespace kel::bridge {

// What a binding says about itself where it is declared. `text` is one line on what it does.
// `params` optionally names the parameters ("name, text"), in the order of the C++ signature.
// A binding that reads its arguments or pushes its results itself (it takes lua_State* or
// VarArgs, returns Pushed) may give its whole parameter list typed ("type: table|string",
// "format: string, ...: any"), and must give `results` when it pushes them ("engine.Component?"),
// since its C++ signature does not say them.
struct Doc {
  const char* text = nullptr;
  const char* params = nullptr;
  const char* results = nullptr;

  Doc() = default;
  Doc(const char* t) : text(t) {}  // NOLINT: a plain description converts
  Doc(const char* t, const char* p, const char* r = nullptr) : text(t), params(p), results(r) {}
};

// A type as scripts see it.
struct ScriptType {
  enum class Kind {
    Any,
    Nil,
    Boolean,
    Integer,
    Number,
    String,
    Table,
    Function,  // a Lua function kept by the host
    Callback,  // a Lua function the host calls with `params`, expecting `results`
    Routine,   // a Lua function, a coroutine, or a host routine
    Class,     // a bound host type (`cls` names it once bound)
    Array,     // a Lua table or host array of `params[0]`
    Optional,  // `params[0]` or nil
    Written,   // spelled by hand in a Doc (`text`)
  };
  Kind kind = Kind::Any;
  const TypeInfo* cls = nullptr;
  std::vector<ScriptType> params;
  std::vector<ScriptType> results;
  std::string text;
};

struct ApiParam {
  std::string name;
  ScriptType type;
};

struct ApiMember {
  enum class Kind {
    Constructor,
    Method,
    Property,
    Field,
    Event,
    Indexer,
    Operator,
    Function,
    StaticProperty,
    Constant,
  };
  Kind kind = Kind::Method;
  std::string name;
  std::string doc;
  std::vector<ApiParam> params;
  bool variadic = false;            // takes any number of further arguments
  std::vector<ScriptType> results;  // of a call; a property's or field's value type
  bool writable = false;            // properties and fields
  std::string signature_problem;    // set when the Doc's parameter names do not fit the signature
};

struct ApiType {
  enum class Kind { Class, Statics, Enum, Alias };
  Kind kind = Kind::Class;
  std::string name;    // under host: "engine.GameObject"
  std::string module;  // the bindings module that declared it
  std::string doc;
  const TypeInfo* info = nullptr;  // classes
  const TypeInfo* base = nullptr;
  std::string alias_of;  // aliases: the type this name also reaches
  std::vector<ApiMember> members;
  std::vector<std::pair<std::string, lua_Integer>> values;  // enumerations, sorted by value

  const ApiMember* find(std::string_view member) const;
};

class ApiCatalog {
 public:
  // The entry for `name`, made on first use; a later declaration of the same name adds to it.
  ApiType& type(const std::string& name, ApiType::Kind kind);
  const ApiType* find(std::string_view name) const;
  const std::vector<std::unique_ptr<ApiType>>& types() const { return types_; }

  // The bindings module whose declarations follow.
  void set_module(std::string module) { module_ = std::move(module); }

  // Reads every enumeration's values from its table in `L` (values set there directly count).
  void ReadEnumValues(lua_State* L);
  // Names under the global `host` of `L` that no declaration recorded: members added around the
  // binder, which would be missing from the reference.
  std::vector<std::string> Unrecorded(lua_State* L) const;
  // What keeps the reference from being whole, one line each: a type or member without a
  // description, parameter names that do not fit the signature, a type it names that scripts
  // cannot see.
  std::vector<std::string> Problems() const;

 private:
  std::vector<std::unique_ptr<ApiType>> types_;
  std::string module_;
};

// The script spelling of a type: "integer", "engine.GameObject?", "fun(ok: boolean)", "integer[]".
// With `host_prefix`, class names are written as they are reached ("host.engine.GameObject").
std::string spell(const ScriptType& type, bool host_prefix = false);

// Splits a Doc's parameter list ("a, b" or "a: integer, b: string?") into names and written types;
// false when it is malformed.
bool parse_doc_params(const char* params, std::vector<ApiParam>& out, bool typed);
// Splits a written result list ("integer, string?") into types.
std::vector<ScriptType> parse_doc_results(const char* results);

}  // namespace kel::bridge
