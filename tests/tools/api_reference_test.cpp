// The script API reference: every host binding is recorded with a description and types the
// scripts can read; the checked-in page is what kel api --markdown prints now; the LuaLS file
// parses with luac5.4 and, run as Lua, builds every type, function and enumeration value; the
// types of bound signatures are deduced as the conversions read and push them.
#include "api/api_reference.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "script/bridge/bridge.h"
#include "script/lua_env.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace {

using kel::bridge::ApiCatalog;
using kel::bridge::ApiMember;
using kel::bridge::ApiType;

// Checks the script API reference from both ends: the catalog collected from the real host
// bindings, and small catalogs made here by binding a test type. The real catalog is gathered once
// and shared by the tests that check descriptions, the Markdown page and the LuaLS text, which is
// also run in an interpreter without host bindings. The test type has one member for each form of
// signature, and tables of cases pair bindings with the exact text expected. The last test runs
// the kel api command itself.
std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += "  " + l + "\n";
  return out;
}

const kel::api::Reference& reference() {
  // The static is filled on the first call and kept for the rest of the run, so the bindings are
  // collected once however many tests ask for them.
  static const kel::api::Reference ref = kel::api::CollectReference();
  return ref;
}

TEST(ApiReference, EveryHostBindingIsRecordedWithADescription) {
  const auto& ref = reference();
  // Without this lower bound an empty catalog would have no problems to report and the checks
  // below would pass for nothing.
  ASSERT_GT(ref.catalog.types().size(), 100u);
  EXPECT_TRUE(ref.catalog.Problems().empty())
      << "bindings the reference cannot show (give each a description after its name where it is bound):\n"
      << joined(ref.catalog.Problems());
  EXPECT_TRUE(ref.unrecorded.empty()) << "set in `host` around the binder, so the reference misses them:\n"
                                      << joined(ref.unrecorded);
}

TEST(ApiReference, TheCheckedInPageIsCurrent) {
  const std::string now = kel::api::RenderMarkdown(reference().catalog);
  const std::string path = std::string(KEL_SOURCE_DIR) + "/docs/script-api.md";
  const std::string checked_in = kel::test::read_file(path);
  if (now == checked_in) return;
  std::istringstream a(now), b(checked_in);
  std::string la, lb;
  // Both texts are read in step and the counter grows for each equal line, so it ends on the first
  // line that differs: two equal lines leave it at 3.
  int line = 1;
  while (std::getline(a, la) && std::getline(b, lb) && la == lb) ++line;
  ADD_FAILURE() << "docs/script-api.md is stale (first difference at line " << line << ": generated '" << la
                << "', checked in '" << lb << "').\nRegenerate it: build/kel api --markdown > docs/script-api.md";
}

// Whether the value at the dotted path under the globals of `env` has Lua type `type`.
std::string lua_type_at(const K4Engine::LuaEnv& env, const std::string& path) {
  std::string out;
  kel::bridge::Protected(env.life(), [&](lua_State* L) {
    lua_pushglobaltable(L);
    // The path is walked one name at a time: for host.test.Widget it looks up host in the globals,
    // then test, then Widget. The loop ends early at a value that is not a table, and the names
    // left in rest then make the answer nil.
    std::string_view rest = path;
    while (!rest.empty() && lua_type(L, -1) == LUA_TTABLE) {
      const size_t dot = rest.find('.');
      // Without a further dot, substr takes the whole rest. The copy into a string is needed
      // because lua_getfield wants a zero-terminated name.
      const std::string part(rest.substr(0, dot));
      rest = dot == std::string_view::npos ? std::string_view{} : rest.substr(dot + 1);
      lua_getfield(L, -1, part.c_str());
      // Dropping the parent table leaves one value on the stack at any depth, which is why a
      // single pop at the end restores the balance.
      lua_remove(L, -2);
    }
    out = rest.empty() ? luaL_typename(L, -1) : "nil";
    lua_pop(L, 1);
  });
  return out;
}

TEST(ApiReference, TheLuaLSFileParsesAndBuildsEveryType) {
  const auto& catalog = reference().catalog;
  const std::string text = kel::api::RenderLuaLS(catalog);
  // Searching backwards from position 0 can match at the start alone, so this checks that the text
  // begins with the marker.
  ASSERT_EQ(text.rfind("---@meta\n", 0), 0u);
  kel::test::TempDir dir("kel_api_luals");
  const std::string file = dir / "kel.d.lua";
  dir.write("kel.d.lua", text);
  const auto parsed = kel::test::run_process({"luac5.4", "-p", file});
  ASSERT_EQ(parsed.exit_code, 0) << "luac5.4 -p " << file << " (luac5.4 is in the package lua5.4):\n" << parsed.err;

  // Run as plain Lua (no host bound): every type is a table, every function a stub, every
  // enumeration value as bound.
  K4Engine::LuaEnv::Options options;
  options.bind_host = false;
  K4Engine::LuaEnv env(options);
  // The interpreter has no host bindings, so the types looked up below under host come from
  // running this text.
  env.DoString(text, "kel.d.lua");
  int checked = 0;
  for (const auto& t : catalog.types()) {
    const std::string path = "host." + t->name;
    ASSERT_EQ(lua_type_at(env, path), "table") << path;
    EXPECT_NE(text.find((t->kind == ApiType::Kind::Enum ? "---@enum " : "---@class ") + path), std::string::npos)
        << path;
    for (const auto& m : t->members) {
      // Fields, constants and the other kinds of member are skipped, since no function is expected
      // for them.
      if (m.kind != ApiMember::Kind::Method && m.kind != ApiMember::Kind::Function) continue;
      EXPECT_EQ(lua_type_at(env, path + "." + m.name), "function") << path << "." << m.name;
      ++checked;
    }
    for (const auto& [name, value] : t->values) {
      kel::bridge::Protected(env.life(), [&](lua_State* L) {
        const std::string chunk = "return " + path + "." + name;
        // A failed ASSERT leaves just this lambda, so the loop goes on to the next value. On
        // success the chunk's result is on top of the stack, to be read and popped.
        ASSERT_EQ(luaL_dostring(L, chunk.c_str()), LUA_OK) << lua_tostring(L, -1);
        EXPECT_EQ(lua_tointeger(L, -1), value) << path << "." << name;
        lua_pop(L, 1);
      });
    }
  }
  // This guards against a catalog whose types have lost their functions, where the loop would
  // check nothing and still pass.
  EXPECT_GT(checked, 300);
}

// ---- deduced types -------------------------------------------------------------------------

struct Widget {
  int32_t count = 0;
  // The types can be deduced from this signature but the names w and label cannot, so the binding
  // below gives "width, label" as text.
  bool Resize(int32_t w, std::optional<std::string> label) { return w > 0 && label.has_value(); }
};

struct SignatureCase {
  const char* member;
  const char* signature;  // as the reference writes it
};

// Parameters without given names are written arg1, arg2 and so on. The receiver is left out of
// methods, but __add shows both operands. A shared_ptr result gets a question mark because it may
// be null, as in Maybe and Make, while the constructor gives a plain test.Widget. A member bound
// in widget_catalog needs its line here, since the test also compares the counts.
const SignatureCase kSignatures[] = {
    {"new", "host.test.Widget(arg1: integer) -> test.Widget"},
    {"Resize", "widget:Resize(width: integer, label: string?) -> boolean"},
    {"Pair", "widget:Pair(arg1: number) -> integer, string"},
    {"Maybe", "widget:Maybe() -> test.Widget?"},
    {"Each", "widget:Each(arg1: integer[], arg2: fun(arg1: integer): boolean|nil)"},
    {"Lua", "widget:Lua(arg1: table?, arg2: function?, arg3: any)"},
    {"Rest", "widget:Rest(format: string, ...: any)"},
    {"Raw", "widget:Raw(key: string) -> test.Widget?"},
    {"count", "widget.count: integer"},
    {"Make", "host.test.Widget.Make(arg1: boolean?) -> test.Widget?"},
    {"limit", "host.test.Widget.limit: integer"},
    {"__add", "__add(arg1: test.Widget, arg2: test.Widget) -> test.Widget?"},
};

ApiCatalog widget_catalog() {
  // The catalog is declared before the interpreter and returned after that is gone, so what it
  // records has to stand without a live Lua state.
  ApiCatalog catalog;
  K4Engine::LuaEnv::Options options;
  options.bind_host = false;
  K4Engine::LuaEnv env(options);
  kel::bridge::Protected(env.life(), [&](lua_State* L) {
    // The binder works on the Lua state and records into the catalog at the same time. The calls
    // chained below feed both.
    kel::bridge::Binder b(L, &catalog);
    b.Class<Widget>("test.Widget", "A test type.")
        .constructor("A widget.", [](int32_t n) { return std::make_shared<Widget>(Widget{n}); })
        .method<&Widget::Resize>("Resize", {"Resizes.", "width, label"})
        .method("Pair", "Two results.", [](Widget&, double) { return std::make_tuple(int64_t{1}, std::string("a")); })
        .method("Maybe", "Maybe one.", [](Widget&) { return std::shared_ptr<Widget>(); })
        .method("Each", "An array and a callback.",
                [](Widget&, const std::vector<int32_t>&, std::function<bool(int32_t)>) {})
        .method("Lua", "Script values.",
                [](Widget&, kel::bridge::LuaTable, kel::bridge::LuaFunction, kel::bridge::LuaRef) {})
        .method("Rest", {"Variadic.", "format: string, ...: any"}, [](Widget&, kel::bridge::VarArgs) {})
        .method("Raw", {"Pushes itself.", "key: string", "test.Widget?"},
                [](Widget&, lua_State* L) {
                  // The number in Pushed has to match the values pushed here, in this case one
                  // nil. The C++ signature says nothing about them, so the binding's third string,
                  // "test.Widget?", gives the result type.
                  lua_pushnil(L);
                  return kel::bridge::Pushed{1};
                })
        .field<&Widget::count>("count", "A field.")
        .function("Make", "A static.", [](std::optional<bool>) { return std::shared_ptr<Widget>(); })
        .constant("limit", "A constant.", int32_t{7})
        .meta("__add", "A sum.",
              [](const Widget& a, const Widget& c) { return std::make_shared<Widget>(Widget{a.count + c.count}); });
  });
  return catalog;
}

TEST(ApiCatalog, TypesAreDeducedFromTheBoundSignatures) {
  const ApiCatalog catalog = widget_catalog();
  const ApiType* widget = catalog.find("test.Widget");
  ASSERT_NE(widget, nullptr);
  EXPECT_TRUE(catalog.Problems().empty()) << joined(catalog.Problems());
  for (const auto& c : kSignatures) {
    const ApiMember* m = widget->find(c.member);
    ASSERT_NE(m, nullptr) << c.member;
    EXPECT_EQ(kel::api::member_signature(*widget, *m), c.signature) << c.member;
  }
  // The loop finds members by name and would not notice an extra one; comparing the counts does.
  EXPECT_EQ(widget->members.size(), std::size(kSignatures));
}

// A binding that is not whole, and the problem the reference reports for it.
struct ProblemCase {
  const char* what;
  // A plain function pointer is enough because the lambdas in the table capture nothing.
  void (*bind)(kel::bridge::Binder& b);
  const char* problem;
};

// Each binding is incomplete in a single way, since the test demands exactly one problem per case.
// In the third, "width" gives one name while Resize takes two parameters.
const ProblemCase kProblems[] = {
    {"a type without a description", [](kel::bridge::Binder& b) { b.Class<Widget>("test.Widget"); },
     "host.test.Widget: no description"},
    {"a method without a description",
     [](kel::bridge::Binder& b) { b.Class<Widget>("test.Widget", "A type.").method<&Widget::Resize>("Resize"); },
     "host.test.Widget:Resize: no description"},
    {"names that do not fit the signature",
     [](kel::bridge::Binder& b) {
       b.Class<Widget>("test.Widget", "A type.").method<&Widget::Resize>("Resize", {"Resizes.", "width"});
     },
     "host.test.Widget:Resize: it names 1 parameters and takes 2"},
    {"a parameter named by a Lua keyword",
     [](kel::bridge::Binder& b) {
       b.Class<Widget>("test.Widget", "A type.").method<&Widget::Resize>("Resize", {"Resizes.", "end, label"});
     },
     "host.test.Widget:Resize: the parameter name 'end' is a Lua keyword"},
    {"results pushed without being written",
     [](kel::bridge::Binder& b) {
       b.Class<Widget>("test.Widget", "A type.").method("Raw", "Pushes.", [](Widget&, lua_State* L) {
         lua_pushnil(L);
         return kel::bridge::Pushed{1};
       });
     },
     "host.test.Widget:Raw: it pushes its own results, so its Doc gives them"},
    {"a type scripts cannot see",
     [](kel::bridge::Binder& b) {
       // The struct is local to the lambda and never bound, so the reference has no script name
       // for the result of Hide.
       struct Hidden {};
       b.Class<Widget>("test.Widget", "A type.").method("Hide", "Gives a hidden type.", [](Widget&) {
         return std::make_shared<Hidden>();
       });
     },
     "host.test.Widget:Hide: it takes or gives a host type that is not bound for scripts"},
};

TEST(ApiCatalog, AnIncompleteBindingIsNamedWithWhatIsMissing) {
  for (const auto& c : kProblems) {
    // Each case gets a new catalog and a new interpreter, because the cases bind the same name,
    // test.Widget, again and again.
    ApiCatalog catalog;
    K4Engine::LuaEnv::Options options;
    options.bind_host = false;
    K4Engine::LuaEnv env(options);
    kel::bridge::Protected(env.life(), [&](lua_State* L) {
      kel::bridge::Binder b(L, &catalog);
      c.bind(b);
    });
    const auto problems = catalog.Problems();
    ASSERT_EQ(problems.size(), 1u) << c.what << ":\n" << joined(problems);
    // The expected text has to stand at the start of the message, which may go on after it.
    EXPECT_EQ(problems[0].rfind(c.problem, 0), 0u) << c.what << ": " << problems[0];
  }
}

TEST(ApiCatalog, AMemberSetAroundTheBinderIsUnrecorded) {
  ApiCatalog catalog;
  K4Engine::LuaEnv::Options options;
  options.bind_host = false;
  K4Engine::LuaEnv env(options);
  std::vector<std::string> unrecorded;
  kel::bridge::Protected(env.life(), [&](lua_State* L) {
    kel::bridge::Binder b(L, &catalog);
    b.Class<Widget>("test.Widget", "A type.").method<&Widget::Resize>("Resize", "Resizes.");
    b.Enum("test.Mode", "Modes.", {{"A", 1}});
    // A class table refuses new members by assignment; a binding going around the binder sets
    // them raw.
    ASSERT_EQ(luaL_dostring(L,
                            "rawset(host.test.Widget, 'Extra', function() end)\n"
                            "host.test.Mode.B = 2\n"
                            "host.test.Loose = {}\n"),
              LUA_OK);
    // Both reads need the live state, so they happen inside the lambda, and after the chunk has
    // changed the tables. Run earlier, they would miss B, Extra and Loose.
    catalog.ReadEnumValues(L);
    unrecorded = catalog.Unrecorded(L);
  });
  // The comparison is exact, order included. Resize is absent because the binder recorded it, and
  // test.Mode.B because it counts as a value of a bound enumeration.
  EXPECT_EQ(unrecorded, (std::vector<std::string>{"host.test.Loose", "host.test.Widget.Extra"}));
  // An enumeration's values are read from its table: one set there directly is listed.
  const ApiType* mode = catalog.find("test.Mode");
  ASSERT_NE(mode, nullptr);
  EXPECT_EQ(mode->values, (std::vector<std::pair<std::string, lua_Integer>>{{"A", 1}, {"B", 2}}));
}

struct CliCase {
  std::vector<std::string> args;
  int exit_code;
  const char* output;  // in stdout (or stderr for failures)
};

TEST(ApiCommand, PrintsEachFormAndRefusesUnknownOptions) {
  const CliCase cases[] = {
      {{"api"}, 0, "host.engine.GameObject (class) : host.engine.Object"},
      {{"api", "--markdown"}, 0, "## What the host calls in the scripts"},
      {{"api", "--luals"}, 0, "---@class host.engine.GameObject: host.engine.Object"},
      {{"api", "--check"}, 0, "every binding described"},
      {{"api", "--html"}, 2, "unknown option '--html'"},
      {{"api", "--luals", "--markdown"}, 2, "give at most one option"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> argv{KEL_BINARY};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const auto run = kel::test::run_process(argv);
    EXPECT_EQ(run.exit_code, c.exit_code) << c.args.back() << ": " << run.err;
    // The exit code picks the stream: 0 looks in stdout, anything else in stderr. A failure
    // message printed to stdout would therefore not count.
    EXPECT_NE((c.exit_code == 0 ? run.out : run.err).find(c.output), std::string::npos) << c.args.back();
  }
}

}  // namespace
