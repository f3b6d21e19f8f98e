// kel actors as a content team runs it: build a table from JSON, show it back as the JSON that
// builds the same bytes, and the errors a user sees (a wrong field named by its JSON path).
#include <gtest/gtest.h>

#include <string>

#include "stage/actor_config.h"
#include "support/process.h"
#include "support/temp_package.h"

namespace {

using kel::test::run_process;

// Runs the built kel binary as a child process in a temporary folder and judges it by its exit
// code, its printed text and the files it leaves. The first test goes from JSON to bytes, back to
// JSON and to bytes again. The other two feed it bad input and expect exit code 1 for bad data and
// 2 for a wrong command line.
kel::test::ProcessResult Kel(const kel::test::TempPackage& dir, std::vector<std::string> args) {
  std::vector<std::string> argv = {KEL_BINARY};
  // An argument with a dot and no slash is taken as a file in the test's folder: actors.json
  // becomes a path there, while build, -o and --size-prefixed pass unchanged.
  for (auto& a : args)
    argv.push_back(a.find('/') == std::string::npos && a.find('.') != std::string::npos ? dir.file(a) : a);
  return run_process(argv);
}

// ID 20 stands before ID 3 so that sorting shows, and slime leaves out Scale, Rate and the arrays
// to cover absent fields.
const char* const kTable = R"({
  "Datas": [
    {"ID": 20, "Name": "golem", "Scale": [2, 2, 2.5], "Hp": 300, "Rate": 0.75,
     "IntArray": [1, 2], "FloatArray": [0.5], "Vec3Array": [[1, 0, 0], [0, 1, 0]]},
    {"ID": 3, "Name": "slime", "Hp": 30}
  ]
})";

}  // namespace

TEST(ActorsCommand, BuildsATableAndShowsItBack) {
  kel::test::TempPackage dir;
  dir.write("actors.json", kTable);
  const auto built = Kel(dir, {"actors", "build", "actors.json", "-o", "actors.bytes"});
  ASSERT_EQ(built.exit_code, 0) << built.err;
  EXPECT_FALSE(dir.exists("actors.bytes.tmp"));
  const std::string bytes = dir.read("actors.bytes");
  const auto* config =
      KELGame::Config::GetRootAsActorConfig(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  ASSERT_NE(config, nullptr);
  ASSERT_EQ(KELGame::Config::DatasLength(*config), 2);
  EXPECT_EQ(KELGame::Config::Datas(*config, 0)->id(), 3);  // sorted by ID
  EXPECT_EQ(KELGame::Config::DatasByKey(*config, 3)->scale(), nullptr);
  EXPECT_EQ(KELGame::Config::DatasByKey(*config, 20)->scale()->z(), 2.5f);

  const auto shown = Kel(dir, {"actors", "show", "actors.bytes"});
  ASSERT_EQ(shown.exit_code, 0) << shown.err;
  // The match is exact, layout included. Slime's missing Rate is shown as 0.0, while its missing
  // Scale and arrays are left out.
  EXPECT_EQ(shown.out,
            "{\n"
            "  \"Datas\": [\n"
            "    {\n"
            "      \"ID\": 3,\n"
            "      \"Name\": \"slime\",\n"
            "      \"Hp\": 30,\n"
            "      \"Rate\": 0.0\n"
            "    },\n"
            "    {\n"
            "      \"ID\": 20,\n"
            "      \"Name\": \"golem\",\n"
            "      \"Scale\": [\n        2.0,\n        2.0,\n        2.5\n      ],\n"
            "      \"Hp\": 300,\n"
            "      \"Rate\": 0.75,\n"
            "      \"IntArray\": [\n        1,\n        2\n      ],\n"
            "      \"FloatArray\": [\n        0.5\n      ],\n"
            "      \"Vec3Array\": [\n        [\n          1.0,\n          0.0,\n          0.0\n        ],\n"
            "        [\n          0.0,\n          1.0,\n          0.0\n        ]\n      ]\n"
            "    }\n"
            "  ]\n"
            "}\n");
  // The shown JSON lists 3 before 20, the reverse of kTable, so equal bytes also prove that the
  // order of the input does not matter.
  dir.write("again.json", shown.out);
  ASSERT_EQ(Kel(dir, {"actors", "build", "again.json", "-o", "again.bytes"}).exit_code, 0);
  EXPECT_EQ(dir.read("again.bytes"), bytes);

  ASSERT_EQ(Kel(dir, {"actors", "build", "actors.json", "-o", "prefixed.bytes", "--size-prefixed"}).exit_code, 0);
  // show is given no flag here, so it has to recognise the size prefix by itself.
  const auto prefixed = Kel(dir, {"actors", "show", "prefixed.bytes"});
  ASSERT_EQ(prefixed.exit_code, 0) << prefixed.err;
  EXPECT_EQ(prefixed.out, shown.out);
}

TEST(ActorsCommand, NamesTheJsonPathOfAWrongField) {
  // The indexes in the paths count from 0. The value 4294967296 is 2 to the power 32, one more
  // than an unsigned 32-bit integer can hold.
  const struct {
    const char* json;
    const char* message;
  } cases[] = {
      {R"({"Datas": [{"ID": 1}, {"ID": 2, "Hp": "many"}]})", "$.Datas[1].Hp: expected a 32-bit integer, got a string"},
      {R"({"Datas": [{"ID": 1, "Scale": [1, 2]}]})", "$.Datas[0].Scale: expected an array of three numbers"},
      {R"({"Datas": [{"ID": 1, "Vec3Array": [[1, 2, "z"]]}]})", "$.Datas[0].Vec3Array[0][2]: expected a number"},
      {R"({"Datas": [{"ID": 1, "Hpp": 3}]})", "$.Datas[0].Hpp: unknown field"},
      {R"({"Datas": [{"Name": "nobody"}]})", "$.Datas[0]: an actor needs an ID"},
      {R"({"Datas": [{"ID": 5}, {"ID": 5}]})", "$.Datas[1].ID: the ID 5 is used twice"},
      {R"({"Datas": [{"ID": 4294967296}]})", "$.Datas[0].ID: the integer 4294967296 does not fit in 32 bits"},
      {R"({"Datas": {}})", "$.Datas: expected an array, got an object"},
      {R"({"Actors": []})", "$.Actors: unknown field"},
      {R"([1, 2])", "$: expected an object with a Datas array"},
      {R"({"Datas": [)", "not JSON"},
  };
  kel::test::TempPackage dir;
  for (const auto& c : cases) {
    dir.write("bad.json", c.json);
    const auto r = Kel(dir, {"actors", "build", "bad.json", "-o", "bad.bytes"});
    EXPECT_EQ(r.exit_code, 1) << c.json;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.json << "\n" << r.err;
    EXPECT_FALSE(dir.exists("bad.bytes"));
  }
}

TEST(ActorsCommand, RefusesBytesThatAreNoActorTable) {
  kel::test::TempPackage dir;
  // The explicit length keeps the zero bytes, at which a plain C string would end: 4 leading
  // bytes, 19 characters of text and the literal's closing zero make 24.
  dir.write("noise.bytes", std::string("\x10\x00\x00\x00 not a table at all", 24));
  const auto r = Kel(dir, {"actors", "show", "noise.bytes"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("noise.bytes: not an actor table"), std::string::npos) << r.err;
  EXPECT_EQ(Kel(dir, {"actors", "frobnicate"}).exit_code, 2);
  // x.json does not exist either, yet the code is 2: the missing -o counts as a usage error, not
  // as a failed read.
  EXPECT_EQ(Kel(dir, {"actors", "build", "x.json"}).exit_code, 2);  // no -o
}
