// The script host for scripts: host.K4Engine.LuaManager and its interpreter, and the language's
// arrays and lists (host.System.Int32Array, ...), indexed from 0 like the host's own.
#include <stdexcept>
#include <string>

#include "script/bridge/bridge.h"
#include "script/lua_manager.h"

namespace kel::bindings {

using namespace K4Engine;

namespace {

using bridge::Binder;

// Shared by the arrays and lists below, for reads, writes, Insert and RemoveAt. With 3 elements, 0
// to 2 pass while 3 and -1 throw; an empty container refuses every index. The negative test has to
// stand before the cast, because size_t has no negative values.
void check_index(size_t size, int64_t index) {
  if (index < 0 || static_cast<size_t>(index) >= size)
    throw std::out_of_range("index " + std::to_string(index) + " is outside 0.." + std::to_string(size) +
                            " (exclusive)");
}

// host.System.NAME(n) gives n default elements; host.System.NAME({...}) copies a Lua table.
template <class E>
std::vector<E> initial_items(const bridge::VarArgs& args) {
  // The first argument alone decides the contents, and further ones are ignored. Arrays and lists
  // share this function, so their constructors accept the same forms.
  lua_State* L = args.L;
  // Lua tells a missing argument from nil, and lua_isnil is false for a missing one. The count
  // test catches that case, which would otherwise fall through to read_vector.
  if (args.count() == 0 || lua_isnil(L, args.first)) return {};
  // Compares the exact type because lua_isnumber would also accept a string such as "3". Such a
  // string is therefore not taken as a length and goes on to read_vector.
  if (lua_type(L, args.first) == LUA_TNUMBER) {
    const auto n = bridge::read_integer<int32_t>(L, args.first);
    // Must come before the cast below, which would turn -1 into an enormous length. Zero is
    // allowed and gives an empty container.
    if (n < 0) throw std::invalid_argument("a negative length");
    // The parentheses select the constructor that takes a count, and the elements are
    // value-initialised: Int32Array(3) holds 0, 0, 0 and StringArray(2) holds two empty strings.
    return std::vector<E>(static_cast<size_t>(n));
  }
  // Everything that is neither nil nor a number ends here, so read_vector decides which values are
  // accepted as elements.
  return bridge::read_vector<E>(L, args.first);
}

// Registers one array type per element type. No method adds or removes elements, so the length set
// by the constructor stays as far as scripts are concerned. The array is made as a shared_ptr,
// which lets the script and host code hold the same object and see each other's changes.
template <class E>
void bind_array(Binder& b, const std::string& element) {
  using A = bridge::HostArray<E>;
  b.Class<A>("System." + element + "Array",
             "A fixed-length array of one element type, indexed from 0 (Int32, Int64, Single, Double, Boolean, "
             "String); changed in place by the host.")
      .constructor({"An array of n default elements, or a copy of a Lua table's elements.", "items: integer|table|nil"},
                   [](bridge::VarArgs args) { return std::make_shared<A>(A{initial_items<E>(args)}); })
      .property("Length", "The number of elements.", [](const A& a) { return static_cast<int32_t>(a.items.size()); })
      .indexer(
          "The element at an index from 0; assigning replaces it; an index outside the array is an error.",
          [](const A& a, int64_t i) -> E {
            // Checks first because the vector's [] does not. A script gets an error here where a
            // plain Lua table would give nil.
            check_index(a.items.size(), i);
            return a.items[static_cast<size_t>(i)];
          },
          [](A& a, int64_t i, E v) {
            // Writing at Length throws, so an assignment cannot extend the array as it would a Lua
            // table.
            check_index(a.items.size(), i);
            a.items[static_cast<size_t>(i)] = std::move(v);
          })
      .meta("__len", "The number of elements (#array).",
            [](const A& a) { return static_cast<int32_t>(a.items.size()); });
}

// Like bind_array, but with methods that change the length. A number passed to the constructor
// creates that many elements and is not a reserved capacity: after Int32List(3), Count is 3 and
// Add puts the new value at index 3. Contains compares with == and scans from the front, so its
// cost grows with the list.
template <class E>
void bind_list(Binder& b, const std::string& element) {
  using List = bridge::HostList<E>;
  b.Class<List>("System." + element + "List", "A growable list of one element type, indexed from 0 (Int32, String).")
      .constructor({"A list of n default elements, or a copy of a Lua table's elements.", "items: integer|table|nil"},
                   [](bridge::VarArgs args) { return std::make_shared<List>(List{initial_items<E>(args)}); })
      .property("Count", "The number of elements.", [](const List& l) { return static_cast<int32_t>(l.items.size()); })
      .indexer(
          "The element at an index from 0; assigning replaces it; an index outside the list is an error.",
          [](const List& l, int64_t i) -> E {
            check_index(l.items.size(), i);
            return l.items[static_cast<size_t>(i)];
          },
          [](List& l, int64_t i, E v) {
            // Assigning at Count is an error here as well; Add and Insert are the ways to grow the
            // list.
            check_index(l.items.size(), i);
            l.items[static_cast<size_t>(i)] = std::move(v);
          })
      .method("Add", {"Adds an element at the end.", "value"}, [](List& l, E v) { l.items.push_back(std::move(v)); })
      .method("Insert", {"Inserts an element at an index from 0 (the count: at the end).", "index, value"},
              [](List& l, int64_t i, E v) {
                // The index equal to the count is let through because it means appending, and
                // check_index would refuse it. With 3 elements, 0 to 3 are accepted while 4 and -1
                // throw; on an empty list only 0 works.
                if (i != static_cast<int64_t>(l.items.size())) check_index(l.items.size(), i);
                l.items.insert(l.items.begin() + i, std::move(v));
              })
      .method("RemoveAt", {"Removes the element at an index from 0.", "index"},
              [](List& l, int64_t i) {
                // Erasing at the end position is undefined behaviour in C++, so an index equal to
                // the count must be stopped here. Later elements move down by one: removing index
                // 0 of a, b, c leaves b at 0. A script that removes while looping should therefore
                // count downwards.
                check_index(l.items.size(), i);
                l.items.erase(l.items.begin() + i);
              })
      .method("Contains", {"Whether the list holds a value.", "value"},
              [](const List& l, const E& v) { return std::find(l.items.begin(), l.items.end(), v) != l.items.end(); })
      .method("Clear", "Removes every element.", [](List& l) { l.items.clear(); })
      .meta("__len", "The number of elements (#list).",
            [](const List& l) { return static_cast<int32_t>(l.items.size()); });
}

// The element name becomes part of the script name: "Int32" gives System.Int32Array and
// System.Int32List. Only 32-bit integers and strings have a list type; another element type needs
// its own line here. Single holds C++ floats, so a Lua number stored in one is rounded to float
// precision.
void bind_language(Binder& b) {
  bind_array<int32_t>(b, "Int32");
  bind_array<int64_t>(b, "Int64");
  bind_array<float>(b, "Single");
  bind_array<double>(b, "Double");
  bind_array<bool>(b, "Boolean");
  bind_array<std::string>(b, "String");
  bind_list<int32_t>(b, "Int32");
  bind_list<std::string>(b, "String");
}

// Registers the interpreter and the manager that owns the boot-time setup. LuaEnv.DoString runs
// text it is given, while LuaManager.DoString takes the name of a module to read.
void bind_script_host(Binder& b) {
  b.Class<LuaEnv>("K4Engine.LuaEnv", "A Lua interpreter of the host.")
      .property("Global", "The interpreter's global table.", [](const LuaEnv& env) { return env.Global(); })
      .method("NewTable", "A new empty table.", [](const LuaEnv& env) { return env.NewTable(); })
      .method(
          "DoString",
          {"Runs a chunk of Lua text under a name, in an environment table when given (else the globals).",
           "text, chunkName, env"},
          [](const LuaEnv& env, std::string_view text, std::optional<std::string> chunkName, bridge::LuaTable table) {
            // The environment is passed by pointer, with null standing for none given. It points
            // at this lambda's own parameter, so it is valid only until the call returns.
            env.DoString(text, chunkName.value_or("chunk"), table.empty() ? nullptr : &table);
          })
      .method("FullGc", "Runs a full garbage collection.", [](const LuaEnv& env) { env.FullGc(); });

  // The static properties ask the manager at each access, so a script that reads Env or Global
  // again after Init gets the new interpreter's. One kept in a local from before does not follow
  // the change. Of the static properties, luaABLoader alone has a setter.
  b.Class<LuaManager, engine::Behaviour>("K4Engine.LuaManager",
                                         "The script host: the interpreter, its module loader and the modules' texts.")
      .static_property("Instance", "The script host, made when the boot starts.", [] { return LuaManager::Instance(); })
      .static_property("Env", "The current interpreter, or nil before the boot.", [] { return LuaManager::Env(); })
      .static_property("Global", "The current interpreter's global table.", [] { return LuaManager::Global(); })
      .static_property(
          "luaABLoader", "An asset-bundle loader a script hands over for UnloadEntrance; the host never sets it.",
          [] { return LuaManager::luaABLoader(); },
          [](bridge::LuaRef loader) { LuaManager::set_luaABLoader(std::move(loader)); })
      .function<&LuaManager::BlockCopy>("BlockCopy", {"Copies count bytes from a byte offset of one integer array to a "
                                                      "byte offset of another; a range outside an array is an error.",
                                                      "src, srcOffset, dst, dstOffset, count"})
      .method<&LuaManager::require_ex>(
          "require_ex",
          {"Loads a module through the scripts' require_ex (from global/reload, run once first).", "moduleName"})
      .method<&LuaManager::Init>("Init", "Makes a new interpreter with the host's module loader (the boot does).")
      .method<&LuaManager::UnInit>("UnInit", "Closes the interpreter.")
      .method<&LuaManager::NewTable>("NewTable", "A new empty table of the interpreter.")
      .method("DoString",
              {"Reads a module and runs it as a chunk of that name, in an environment table when given.",
               "file, chunkName, env"},
              [](LuaManager& m, const std::string& file, const std::string& chuckName, bridge::LuaTable table) {
                // The chunk name has no default here, unlike in LuaEnv.DoString; the environment
                // is handled the same way.
                m.DoString(file, chuckName, table.empty() ? nullptr : &table);
              })
      .method<&LuaManager::UnloadEntrance>("UnloadEntrance", "Force-disposes the loader in luaABLoader and empties it.")
      // `file` is a ref parameter: the resolved name comes back as the second result.
      .method("LoadFile", {"A module's text (nil when there is none) and the name it resolved to.", "file"},
              [](LuaManager&, std::string file) {
                // LoadFile rewrites its argument through a reference, so the lambda takes file by
                // value and lets it change that local copy. The call is finished before text and
                // name are moved into the result, and the name is returned even when the text is
                // nil.
                std::optional<std::string> text = LuaManager::LoadFile(file);
                return std::make_tuple(std::move(text), std::move(file));
              })
      .method<&LuaManager::WatchProtocal>("WatchProtocal", {"A hook for watching protocol messages; it does nothing.",
                                                            "isSend, mainId, subId, message"});
}

}  // namespace

// Entry point for this group: the arrays and lists first, then the script host.
void BindScript(Binder& b) {
  bind_language(b);
  bind_script_host(b);
}

}  // namespace kel::bindings
