/*
 * Builds the Lua tables through which scripts reach C++ types. `define_class` makes an instance
 * metatable, filed in the registry under the address of the type's TypeInfo, and a class table for
 * statics at a dotted path below the global `host`. Member lookups go through the parts tables of
 * those metatables to thunks stored as userdata, and misses end in errors that name the type and
 * member. A base has to be defined, with its members, before a derived type, because inheritance
 * copies. Sealing the namespaces comes after binding, since it covers just the tables that exist
 * by then.
 */
#include "script/bridge/class_binder.h"

#include <cstdio>
#include <cstring>

#include "engine/object/game_object.h"
#include "script/bridge/member_suggestion.h"
#include "script/bridge/stack_guard.h"

namespace kel::bridge {

namespace {

const char kFunctorMetatable = 0;  // its address keys the registry

// `destroy` is still null when moving the callable into its userdata failed, because `new_functor`
// sets the metatable before the FunctorOf is built; there is then nothing to destroy.
int functor_gc(lua_State* L) {
  auto* f = static_cast<FunctorBox*>(lua_touserdata(L, 1));
  if (f && f->destroy) {
    // The pointer is copied out and cleared first because the call ends the lifetime of the object
    // that holds it; a second run of the finalizer then finds null.
    auto destroy = f->destroy;
    f->destroy = nullptr;
    destroy(f);
  }
  return 0;
}

int box_gc(lua_State* L) {
  Box* b = to_box(L, 1);
  if (!b) return 0;
  // A Value box carries its payload inside its own userdata, so the payload is destroyed here by
  // hand. This has to precede `~Box`, as it reads the holder, type and pointer; `~Box` then lets
  // go of `keep` and `life`.
  if (b->holder == Holder::Value && b->type && b->type->destroy_value) b->type->destroy_value(b->ptr);
  b->~Box();
  b->magic = 0;  // a resurrected box reads as no host object
  return 0;
}

int box_tostring(lua_State* L) {
  Box* b = to_box(L, 1);
  if (!b) return luaL_error(L, "not a host object");
  const char* type = b->type ? b->type->name.c_str() : "host object";
  if (b->holder == Holder::Ref) {
    // Liveness is checked before `life->object` is used, since a script may hold a Ref box longer
    // than the engine object exists.
    if (!box_alive(*b)) {
      lua_pushfstring(L, "%s (destroyed)", type);
    } else {
      // A component shows the name of its object, as the object shows its own.
      const engine::Object* o = b->life->object;
      const auto* c = dynamic_cast<const engine::Component*>(o);
      lua_pushfstring(L, "%s (%s)", type, (o->name().empty() && c ? c->gameObject().name() : o->name()).c_str());
    }
  } else if (b->holder == Holder::Value && b->type && b->type->describe) {
    // Pushed with its length, so a description containing zero bytes is not cut short.
    const std::string text = b->type->describe(b->ptr);
    lua_pushlstring(L, text.data(), text.size());
  } else {
    lua_pushfstring(L, "%s: %p", type, b->ptr);
  }
  return 1;
}

// Values are equal only with the same type and an `equal_values` that says so; a type without one
// never compares equal here. Refs compare lifelines, so two boxes made for one object under
// different types are equal, and stay so after it is destroyed. Other pairs, mixed holders
// included, compare addresses. An operand that is no host object gives false.
int box_eq(lua_State* L) {
  Box* a = to_box(L, 1);
  Box* b = to_box(L, 2);
  bool same = false;
  if (a && b) {
    if (a->holder == Holder::Value && b->holder == Holder::Value) {
      same = a->type == b->type && a->type->equal_values && a->type->equal_values(a->ptr, b->ptr);
    } else if (a->holder == Holder::Ref && b->holder == Holder::Ref) {
      same = a->life == b->life;
    } else {
      same = a->ptr == b->ptr;
    }
  }
  lua_pushboolean(L, same);
  return 1;
}

// A read of a member an instance's type does not have: an error naming the type, the member and
// the closest member there is.
[[noreturn]] void raise_no_instance_member(lua_State* L, const char* type, int methods, int getters) {
  // The same `best` and `distance` go through both tables, so that methods and getters compete for
  // one suggestion. A key that is not a string skips the search.
  std::string best;
  size_t distance = 0;
  const std::string_view key = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : "";
  if (!key.empty()) {
    closest_key(L, methods, key, best, distance);
    closest_key(L, getters, key, best, distance);
  }
  raise_no_member(L, type, "member", 2, best);
}

// __index of the methods table, which is the __index of instances of types without properties
// or indexer: a method found is found without any call; a miss reaches this. Upvalue: type name.
int methods_miss(lua_State* L) { raise_no_instance_member(L, lua_tostring(L, lua_upvalueindex(1)), 1, 0); }

// __index of instances with properties or an indexer. Upvalues: methods, getters, index getter,
// type name.
int instance_index(lua_State* L) {
  // The lookup works on a copy of the key, so that slots 1 and 2 still hold the object and key
  // when a property thunk reads them.
  lua_pushvalue(L, 2);
  // The read is raw because the methods table has its own `__index`, `methods_miss`, which would
  // raise before the getters had been tried.
  if (lua_rawget(L, lua_upvalueindex(1)) != LUA_TNIL) return 1;  // methods first: the common case
  lua_pop(L, 1);
  // Without an indexer, upvalue 3 is nil and a number falls through to the getters. With one,
  // `obj[3]` goes to the indexer while `obj["3"]` is looked up as a property name.
  if (lua_type(L, 2) == LUA_TNUMBER && lua_type(L, lua_upvalueindex(3)) == LUA_TUSERDATA) {
    auto* p = static_cast<PropertyThunk*>(lua_touserdata(L, lua_upvalueindex(3)));
    return p->call(L, p);
  }
  lua_pushvalue(L, 2);
  if (lua_rawget(L, lua_upvalueindex(2)) == LUA_TUSERDATA) {
    auto* p = static_cast<PropertyThunk*>(lua_touserdata(L, -1));
    lua_pop(L, 1);  // the getters table keeps it
    return p->call(L, p);
  }
  raise_no_instance_member(L, lua_tostring(L, lua_upvalueindex(4)), lua_upvalueindex(1), lua_upvalueindex(2));
}

// __newindex of instances. Upvalues: setters, getters, type name, index setter.
int instance_newindex(lua_State* L) {
  // The thunk is called with the stack as Lua left it: object, key, value. The setter path below
  // pops its lookup to restore the same layout.
  if (lua_type(L, 2) == LUA_TNUMBER && lua_type(L, lua_upvalueindex(4)) == LUA_TUSERDATA) {
    auto* p = static_cast<PropertyThunk*>(lua_touserdata(L, lua_upvalueindex(4)));
    return p->call(L, p);
  }
  lua_pushvalue(L, 2);
  if (lua_rawget(L, lua_upvalueindex(1)) == LUA_TUSERDATA) {
    auto* p = static_cast<PropertyThunk*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return p->call(L, p);
  }
  lua_pop(L, 1);
  const char* type = lua_tostring(L, lua_upvalueindex(3));
  // Only a real string is quoted in the message; another key is shown by its type, so `obj[true] =
  // 1` complains about 'boolean'.
  const char* key = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : luaL_typename(L, 2);
  // There is no setter at this point; a getter under the same key tells a read-only property from
  // an unknown one. Methods are not consulted, so assigning to a method name reports a missing
  // property.
  lua_pushvalue(L, 2);
  if (lua_rawget(L, lua_upvalueindex(2)) != LUA_TNIL)
    return luaL_error(L, "property '%s' of %s is read-only", key, type);
  return luaL_error(L, "%s has no property '%s'", type, key);
}

// __index of class tables, for static properties; a miss is an error naming the class, the
// member and the closest static member. Upvalues: static getters, class name.
int static_index(lua_State* L) {
  // Lua gets here only for keys absent from the class table itself. Static functions are stored
  // there directly by `end_static` and are found without this call.
  lua_pushvalue(L, 2);
  if (lua_rawget(L, lua_upvalueindex(1)) == LUA_TUSERDATA) {
    auto* p = static_cast<PropertyThunk*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return p->call(L, p);
  }
  lua_pop(L, 1);
  std::string best;
  size_t distance = 0;
  // Candidates come from two places: the class table at index 1, which holds the static functions,
  // and the static getters.
  if (lua_type(L, 2) == LUA_TSTRING) {
    closest_key(L, 1, lua_tostring(L, 2), best, distance);
    closest_key(L, lua_upvalueindex(1), lua_tostring(L, 2), best, distance);
  }
  raise_no_member(L, lua_tostring(L, lua_upvalueindex(2)), "member", 2, best);
}

// __index of namespace tables (host, host.engine, enumerations): a miss is an error naming the
// table's path, the member and the closest one. Upvalue: the path.
int namespace_miss(lua_State* L) {
  std::string best;
  size_t distance = 0;
  if (lua_type(L, 2) == LUA_TSTRING) closest_key(L, 1, lua_tostring(L, 2), best, distance);
  raise_no_member(L, lua_tostring(L, lua_upvalueindex(1)), "member", 2, best);
}

// __newindex of class tables. Upvalues: static setters, static getters, class name.
int static_newindex(lua_State* L) {
  // Like `static_index`, reached only for keys the class table does not hold. It leaves object,
  // key and value in slots 1 to 3 for the setter thunk.
  lua_pushvalue(L, 2);
  if (lua_rawget(L, lua_upvalueindex(1)) == LUA_TUSERDATA) {
    auto* p = static_cast<PropertyThunk*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return p->call(L, p);
  }
  lua_pop(L, 1);
  const char* type = lua_tostring(L, lua_upvalueindex(3));
  const char* key = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : luaL_typename(L, 2);
  lua_pushvalue(L, 2);
  if (lua_rawget(L, lua_upvalueindex(2)) != LUA_TNIL)
    return luaL_error(L, "static property '%s' of %s is read-only", key, type);
  return luaL_error(L, "%s has no static member '%s'", type, key);
}

int class_tostring(lua_State* L) {
  // The C API ignores the `__metatable` field, so this gets the real metatable although scripts
  // are shown `false`.
  lua_getmetatable(L, 1);
  lua_getfield(L, -1, "__class_name");
  lua_pushfstring(L, "host class %s", lua_tostring(L, -1));
  return 1;
}

// `idx` must be an absolute index, because the nil pushed first would shift a relative one. The
// stack is left as it was: `lua_next` pops the key at the end of a table, and a found pair is
// popped here.
bool table_empty(lua_State* L, int idx) {
  lua_pushnil(L);
  if (lua_next(L, idx)) {
    lua_pop(L, 2);
    return false;
  }
  return true;
}

// Rebuilds __index / __newindex of the metatable at `mt` from its parts. Without properties
// and indexer, __index is the methods table itself: the interpreter then finds methods without
// calling any C function.
void refresh_access(lua_State* L, int mt) {
  // `mt` must be absolute. Has to run again when the first getter or an indexer is added: the
  // first getter switches `__index` from the methods table to `instance_index`, and the indexer is
  // captured by the closures as a value, not looked up in the metatable at each access.
  StackGuard guard(L, "refresh_access");
  lua_getfield(L, mt, "__methods");
  const int methods = lua_gettop(L);
  lua_getfield(L, mt, "__getters");
  const int getters = lua_gettop(L);
  lua_getfield(L, mt, "__setters");
  const int setters = lua_gettop(L);
  // A type without an indexer reads nil here and for `__indexset`; the nil is kept as an upvalue,
  // and the access functions test for userdata before using it.
  lua_getfield(L, mt, "__indexget");
  const int indexget = lua_gettop(L);
  lua_getfield(L, mt, "__indexset");
  const int indexset = lua_gettop(L);
  if (table_empty(L, getters) && lua_isnil(L, indexget)) {
    lua_pushvalue(L, methods);
  } else {
    lua_pushvalue(L, methods);
    lua_pushvalue(L, getters);
    lua_pushvalue(L, indexget);
    lua_getfield(L, mt, "__name");
    lua_pushcclosure(L, instance_index, 4);
  }
  lua_setfield(L, mt, "__index");
  // Unlike `__index`, this is a closure even with no setters, so that an assignment to an instance
  // reaches the read-only and no-such-property errors.
  lua_pushvalue(L, setters);
  lua_pushvalue(L, getters);
  lua_getfield(L, mt, "__name");
  lua_pushvalue(L, indexset);
  lua_pushcclosure(L, instance_newindex, 4);
  lua_setfield(L, mt, "__newindex");
  lua_settop(L, methods - 1);
}

// Fields that `define_class` gives to each type itself. Copying them from a base would, for
// instance, make the derived type share the base's `__methods` table, and members added to one
// would appear on both. `__indexget` and `__indexset` are not in the list, so indexers are
// inherited.
bool is_fixed_field(const char* key) {
  static const char* const kFixed[] = {"__name",     "__metatable", "__gc",      "__tostring", "__eq",     "__index",
                                       "__newindex", "__class",     "__methods", "__getters",  "__setters"};
  for (const char* f : kFixed)
    if (std::strcmp(f, key) == 0) return true;
  return false;
}

// Both indices must be absolute. Entries already in `to` under the same key are replaced.
void copy_table(lua_State* L, int from, int to) {
  lua_pushnil(L);
  while (lua_next(L, from)) {
    // `lua_next` needs the key again for its next step, so a copy is stored instead: key, value
    // becomes key, key, value, and the raw set consumes the upper two.
    lua_pushvalue(L, -2);
    lua_insert(L, -2);
    lua_rawset(L, to);
  }
}

// Pushes the class table at `name`, giving it the class metatable if it has none yet.
void push_class_table(lua_State* L, const std::string& name) {
  Binder::push_path(L, name);
  // A metatable already present is taken as the class's own, so repeated calls are harmless. It
  // also means that a path must become a class before SealNamespaces gives its table a namespace
  // metatable.
  if (lua_getmetatable(L, -1)) {
    lua_pop(L, 1);
    return;
  }
  lua_newtable(L);
  const int cmt = lua_gettop(L);
  lua_newtable(L);
  lua_setfield(L, cmt, "__sgetters");
  lua_newtable(L);
  lua_setfield(L, cmt, "__ssetters");
  lua_pushstring(L, name.c_str());
  lua_setfield(L, cmt, "__class_name");
  // The closures capture the accessor tables themselves, so static properties added later are seen
  // without rebuilding anything.
  lua_getfield(L, cmt, "__sgetters");
  lua_pushstring(L, name.c_str());
  lua_pushcclosure(L, static_index, 2);
  lua_setfield(L, cmt, "__index");
  lua_getfield(L, cmt, "__ssetters");
  lua_getfield(L, cmt, "__sgetters");
  lua_pushstring(L, name.c_str());
  lua_pushcclosure(L, static_newindex, 3);
  lua_setfield(L, cmt, "__newindex");
  lua_pushcfunction(L, class_tostring);
  lua_setfield(L, cmt, "__tostring");
  // With `__metatable` set to false, a script's `getmetatable` returns false and its
  // `setmetatable` raises an error.
  lua_pushboolean(L, 0);
  lua_setfield(L, cmt, "__metatable");
  lua_setmetatable(L, -2);
}

}  // namespace

// Expects the userdata on top of the stack and leaves it there. The metatable is made on first use
// in a state and then shared through the registry.
void set_functor_metatable(lua_State* L) {
  if (lua_rawgetp(L, LUA_REGISTRYINDEX, &kFunctorMetatable) != LUA_TTABLE) {
    lua_pop(L, 1);
    lua_newtable(L);
    // `__gc` has to be in the metatable before `lua_setmetatable`: Lua marks an object for
    // finalization only if the field is there at that moment.
    lua_pushcfunction(L, functor_gc);
    lua_setfield(L, -2, "__gc");
    lua_pushboolean(L, 0);
    lua_setfield(L, -2, "__metatable");
    lua_pushvalue(L, -1);
    lua_rawsetp(L, LUA_REGISTRYINDEX, &kFunctorMetatable);
  }
  lua_setmetatable(L, -2);
}

bool is_bound(lua_State* L, const TypeInfo& info) {
  const bool bound = lua_rawgetp(L, LUA_REGISTRYINDEX, &info) == LUA_TTABLE;
  lua_pop(L, 1);
  return bound;
}

// Pushes exactly one value, the table at the path, creating missing steps on the way; an empty
// path gives `host` itself. A value that is not a table is replaced by a new table.
void Binder::push_path(lua_State* L, std::string_view path) {
  lua_pushglobaltable(L);
  if (lua_getfield(L, -1, "host") != LUA_TTABLE) {
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushvalue(L, -1);
    lua_setfield(L, -3, "host");
  }
  lua_remove(L, -2);
  while (!path.empty()) {
    // For "engine.ui" the first round takes "engine" and leaves "ui"; the second finds no dot,
    // takes "ui" and leaves nothing, which ends the loop.
    const size_t dot = path.find('.');
    const std::string_view part = path.substr(0, dot);
    path = dot == std::string_view::npos ? std::string_view{} : path.substr(dot + 1);
    lua_pushlstring(L, part.data(), part.size());
    // Raw access matters here: a plain lookup of a missing part in a class table or a sealed
    // namespace would raise its miss error instead of giving nil.
    if (lua_rawget(L, -2) != LUA_TTABLE) {
      lua_pop(L, 1);
      lua_newtable(L);
      lua_pushlstring(L, part.data(), part.size());
      lua_pushvalue(L, -2);
      lua_rawset(L, -4);
    }
    lua_remove(L, -2);
  }
}

namespace {
// Gives every plain table reachable from the table at `idx` (path `path`) the namespace miss;
// tables with a metatable (classes) keep theirs, but their plain tables (enumerations) are sealed.
void seal_tables(lua_State* L, int idx, const std::string& path, int visited) {
  // The recursion passes -1, which would stop meaning this table after the next push.
  idx = lua_absindex(L, idx);
  lua_pushvalue(L, idx);
  if (lua_rawget(L, visited) != LUA_TNIL) {
    lua_pop(L, 1);
    return;
  }
  lua_pop(L, 1);
  // Marked before descending, so that cycles end. A table with two names, as an alias gives it, is
  // sealed once, under whichever path is reached first.
  lua_pushvalue(L, idx);
  lua_pushboolean(L, 1);
  lua_rawset(L, visited);
  if (!lua_getmetatable(L, idx)) {
    lua_createtable(L, 0, 1);
    lua_pushstring(L, path.c_str());
    lua_pushcclosure(L, namespace_miss, 1);
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, idx);
  } else {
    lua_pop(L, 1);
  }
  lua_pushnil(L);
  while (lua_next(L, idx)) {
    // The key is tested for being a string before `lua_tostring`, which would turn a number key
    // into a string in place and confuse `lua_next`.
    if (lua_type(L, -1) == LUA_TTABLE && lua_type(L, -2) == LUA_TSTRING)
      seal_tables(L, -1, path + "." + lua_tostring(L, -2), visited);
    lua_pop(L, 1);
  }
}
}  // namespace

// Does nothing when there is no `host` table. A second run is harmless and seals plain tables
// added since the first, because those that have a metatable keep it and are still searched.
void Binder::SealNamespaces(lua_State* L) {
  StackGuard guard(L, "SealNamespaces");
  lua_pushglobaltable(L);
  lua_pushstring(L, "host");
  const bool bound = lua_rawget(L, -2) == LUA_TTABLE;
  lua_remove(L, -2);
  if (bound) {
    lua_newtable(L);
    seal_tables(L, -2, "host", lua_gettop(L));
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
}

// The counterpart of `push_path` that creates nothing. It pushes one value either way: the table
// with true, or nil with false. Raw reads keep a missing part from raising in sealed tables.
bool Binder::push_existing_path(lua_State* L, std::string_view path) {
  lua_pushglobaltable(L);
  lua_pushstring(L, "host");
  lua_rawget(L, -2);
  lua_remove(L, -2);
  while (lua_type(L, -1) == LUA_TTABLE && !path.empty()) {
    const size_t dot = path.find('.');
    const std::string_view part = path.substr(0, dot);
    path = dot == std::string_view::npos ? std::string_view{} : path.substr(dot + 1);
    lua_pushlstring(L, part.data(), part.size());
    lua_rawget(L, -2);
    lua_remove(L, -2);
  }
  // Both tests are needed: the walk may stop early at a value that is no table, or use up the path
  // and end on one, as with the path of an enumeration's integer.
  if (lua_type(L, -1) == LUA_TTABLE && path.empty()) return true;
  lua_pop(L, 1);
  lua_pushnil(L);
  return false;
}

// An existing table at `name` is reused, so a second call with the same name adds to its values or
// overwrites them.
void Binder::Enum(const std::string& name, const Doc& doc,
                  std::initializer_list<std::pair<const char*, lua_Integer>> values) {
  StackGuard guard(L_, "Binder::Enum");
  push_path(L_, name);
  for (const auto& [key, value] : values) {
    lua_pushinteger(L_, value);
    lua_setfield(L_, -2, key);
  }
  lua_pop(L_, 1);
  record_enum(name, doc);
}

// The alias is the same table, not a copy, so members later added to the target show under both
// names. A target that does not exist yet is created as an empty table.
void Binder::Alias(const std::string& alias, const std::string& target, const Doc& doc) {
  StackGuard guard(L_, "Binder::Alias");
  const size_t dot = alias.rfind('.');
  push_path(L_, target);
  push_path(L_, dot == std::string::npos ? "" : alias.substr(0, dot));
  lua_pushvalue(L_, -2);
  // For "ui.Text" the dot is at 2, so the parent is "ui" and the field "Text"; an alias without a
  // dot goes directly into `host`.
  lua_setfield(L_, -2, (dot == std::string::npos ? alias : alias.substr(dot + 1)).c_str());
  lua_pop(L_, 2);
  if (!catalog_) return;
  ApiType& type = catalog_->type(alias, ApiType::Kind::Alias);
  type.alias_of = target;
  if (doc.text && *doc.text) type.doc = doc.text;
}

void Binder::record_enum(const std::string& name, const Doc& doc) {
  if (!catalog_) return;
  ApiType& type = catalog_->type(name, ApiType::Kind::Enum);
  if (doc.text && *doc.text) type.doc = doc.text;
}

StaticClass::StaticClass(lua_State* L, std::string name, ApiCatalog* catalog, const Doc& doc, ApiType::Kind kind)
    : L_(L), name_(std::move(name)) {
  StackGuard guard(L_, "StaticClass");
  push_class_table(L_, name_);
  lua_pop(L_, 1);
  if (catalog) {
    api_ = &catalog->type(name_, kind);
    if (doc.text && *doc.text) api_->doc = doc.text;
  }
}

// `api` must not be null. Problems with the Doc are noted in `signature_problem` and the member is
// recorded anyway; a later problem replaces an earlier one.
void record_member(ApiType* api, ApiMember::Kind kind, const char* name, const Doc& doc, CallShape shape,
                   bool writable) {
  ApiMember m;
  m.kind = kind;
  m.name = name;
  m.doc = doc.text ? doc.text : "";
  m.writable = writable;
  m.variadic = shape.variadic;
  // A callable that handles the Lua stack itself has a C++ signature that does not tell its script
  // parameters, so a Doc may list them with types. For others, the types come from `shape` and the
  // Doc adds only names.
  const bool hand_written = shape.reads_stack || shape.pushes_itself;
  if (doc.params && hand_written) {
    if (!parse_doc_params(doc.params, m.params, /*typed=*/true))
      m.signature_problem = "its parameters are not a list of 'name: type'";
    // A written list is the whole list; "...: type" in it stands for the variadic rest.
    m.variadic = false;
  } else {
    std::vector<ApiParam> names;
    if (doc.params && !parse_doc_params(doc.params, names, /*typed=*/false))
      m.signature_problem = "its parameter names are not a list of names";
    if (doc.params && names.size() != shape.params.size())
      m.signature_problem =
          "it names " + std::to_string(names.size()) + " parameters and takes " + std::to_string(shape.params.size());
    // Parameters without a written name get a numbered one: with names "x, y" and three
    // parameters, the problem reads "it names 2 parameters and takes 3" and the third is called
    // "arg3".
    for (size_t i = 0; i < shape.params.size(); ++i) {
      ApiParam p;
      if (i < names.size()) {
        p.name = names[i].name;
      } else {
        p.name = kind == ApiMember::Kind::Indexer ? "index" : "arg" + std::to_string(i + 1);
      }
      p.type = std::move(shape.params[i]);
      m.params.push_back(std::move(p));
    }
  }
  if (shape.pushes_itself) {
    if (doc.results) {
      m.results = parse_doc_results(doc.results);
    } else {
      m.signature_problem = "it pushes its own results, so its Doc gives them";
    }
  } else {
    if (doc.results) m.signature_problem = "its results are deduced from its signature, not written";
    m.results = std::move(shape.results);
  }
  // A constructor gives its object or raises; it never gives nil.
  if (kind == ApiMember::Kind::Constructor)
    for (auto& r : m.results)
      if (r.kind == ScriptType::Kind::Optional && !r.params.empty()) r = ScriptType(r.params[0]);
  api->members.push_back(std::move(m));
}

// Leaves the class table on the stack; the caller pushes the value on top, and `end_static` stores
// it and removes the table.
void StaticClass::begin_static(const char*) { Binder::push_path(L_, name_); }

void StaticClass::end_static(const char* name) {
  // The stack goes from table, value to table, name, value. The set is raw because a normal one
  // would call `static_newindex` for a new name and raise.
  lua_pushstring(L_, name);
  lua_insert(L_, -2);
  lua_rawset(L_, -3);
  lua_pop(L_, 1);
}

// Takes the accessor from the top of the stack and consumes it: the final pop removes the accessor
// table, the metatable and the accessor.
void StaticClass::add_static_accessor(const char* name, bool setter) {
  push_class_metatable(L_, name_);
  lua_getfield(L_, -1, setter ? "__ssetters" : "__sgetters");
  lua_pushvalue(L_, -3);
  lua_setfield(L_, -2, name);
  lua_pop(L_, 3);
}

void push_class_metatable(lua_State* L, const std::string& class_name) {
  push_class_table(L, class_name);
  lua_getmetatable(L, -1);
  lua_remove(L, -2);
}

// Members added to `base` after this call do not reach the new type, since its parts are copies.
void define_class(lua_State* L, TypeInfo& info, const std::string& name, const TypeInfo* base) {
  StackGuard guard(L, "define_class");
  info.name = name;
  lua_newtable(L);
  const int mt = lua_gettop(L);
  lua_pushstring(L, name.c_str());
  lua_setfield(L, mt, "__name");
  lua_pushboolean(L, 0);
  lua_setfield(L, mt, "__metatable");
  lua_pushcfunction(L, box_gc);
  lua_setfield(L, mt, "__gc");
  lua_pushcfunction(L, box_tostring);
  lua_setfield(L, mt, "__tostring");
  lua_pushcfunction(L, box_eq);
  lua_setfield(L, mt, "__eq");
  for (const char* part : {"__methods", "__getters", "__setters"}) {
    lua_newtable(L);
    lua_setfield(L, mt, part);
  }
  // Gives the methods table its own metatable for misses. When `__index` of instances is this
  // table, Lua calls `methods_miss` with the table, not the instance, as first argument, which is
  // why that function searches index 1.
  lua_getfield(L, mt, "__methods");
  lua_createtable(L, 0, 1);
  lua_pushstring(L, name.c_str());
  lua_pushcclosure(L, methods_miss, 1);
  lua_setfield(L, -2, "__index");
  lua_setmetatable(L, -2);
  lua_pop(L, 1);
  if (base) {
    // Inherit the base's members, accessors, indexer and metamethods as they are now.
    if (lua_rawgetp(L, LUA_REGISTRYINDEX, base) != LUA_TTABLE)
      luaL_error(L, "bind %s before %s", base->name.c_str(), name.c_str());
    const int bmt = lua_gettop(L);
    for (const char* part : {"__methods", "__getters", "__setters"}) {
      lua_getfield(L, bmt, part);
      lua_getfield(L, mt, part);
      copy_table(L, lua_gettop(L) - 1, lua_gettop(L));
      lua_pop(L, 2);
    }
    lua_pushnil(L);
    while (lua_next(L, bmt)) {
      if (lua_type(L, -2) == LUA_TSTRING && !is_fixed_field(lua_tostring(L, -2))) {
        lua_pushvalue(L, -2);
        lua_insert(L, -2);
        lua_rawset(L, mt);
      } else {
        lua_pop(L, 1);
      }
    }
    lua_pop(L, 1);
  }
  // Runs after the copying, since inherited getters or an inherited indexer decide which form
  // `__index` takes.
  refresh_access(L, mt);
  // From here on `is_bound` answers true for the type, and types derived from it can be defined.
  lua_pushvalue(L, mt);
  lua_rawsetp(L, LUA_REGISTRYINDEX, &info);
  push_class_table(L, name);
  lua_getmetatable(L, -1);
  // Lets `class_type_at` get from a class table back to its type. The class table stays on the
  // stack below and is then stored as `__class`.
  lua_pushlightuserdata(L, &info);
  lua_setfield(L, -2, "__typeinfo");
  lua_pop(L, 1);
  lua_setfield(L, mt, "__class");
  lua_pop(L, 1);
}

// Null for anything but a class table made by `define_class`: a namespace or static-only table has
// no `__typeinfo`, and `lua_touserdata` gives null for the nil read instead.
const TypeInfo* class_type_at(lua_State* L, int idx) {
  if (lua_type(L, idx) != LUA_TTABLE || !lua_getmetatable(L, idx)) return nullptr;
  lua_getfield(L, -1, "__typeinfo");
  auto* info = static_cast<const TypeInfo*>(lua_touserdata(L, -1));
  lua_pop(L, 2);
  return info;
}

// A type counts as deriving from itself; a null `type` gives false.
bool derives_from(const TypeInfo* type, const TypeInfo* base) {
  for (; type; type = type->base)
    if (type == base) return true;
  return false;
}

// Consumes the member on top of the stack, hence the guard's -1. For parts other than the three
// tables, such as `__indexget`, the value goes straight into the metatable and `key` is unused.
void add_instance_member(lua_State* L, const TypeInfo& info, const char* part, const char* key) {
  StackGuard guard(L, "add_instance_member", -1);
  if (lua_rawgetp(L, LUA_REGISTRYINDEX, &info) != LUA_TTABLE) luaL_error(L, "%s is not bound", info.name.c_str());
  const int mt = lua_gettop(L);
  const bool part_table =
      std::strcmp(part, "__methods") == 0 || std::strcmp(part, "__getters") == 0 || std::strcmp(part, "__setters") == 0;
  if (part_table) {
    lua_getfield(L, mt, part);
    // The metatable was pushed directly above the member, so `mt - 1` is the member's slot.
    lua_pushvalue(L, mt - 1);
    lua_setfield(L, -2, key);
    lua_pop(L, 1);
  } else {
    lua_pushvalue(L, mt - 1);
    lua_setfield(L, mt, part);
  }
  // A new method needs no rebuild, because both forms of `__index` refer to the same methods
  // table.
  if (std::strcmp(part, "__methods") != 0) refresh_access(L, mt);
  lua_pop(L, 2);
}

}  // namespace kel::bridge
