// Prefab files: fields, references and enumerations survive a build and a write, and bad files
// report what is wrong where, keeping everything else.
#include "engine/content/prefab.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/base/logger.h"
#include "engine/object/runtime.h"
#include "engine/scene/component_types.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/prefab_build.h"
#include "engine/test_components.h"

namespace {

using engine::GameObject;
using testcomp::Panel;

// Parses prefab and scene text, builds live objects from it and checks fields, references and log
// messages. Text goes through parse_prefab into shared data, a PrefabAsset wraps that, and
// Instantiate builds the tree in the fixture's runtime; write_prefab turns a live tree back into
// JSON. Two levels of failure are kept apart: text that cannot be read as a prefab gives null,
// while a bad part inside a readable one is logged and the rest is still built. Component types
// must be registered before anything is built, and the log is captured around the parsing and
// building.
struct PrefabFixture : ::testing::Test {
  engine::ManualClock clock;
  engine::Runtime rt{clock};
  // Type names such as Test.Panel in the JSON are looked up in this runtime's registry, so it has
  // to be filled before a test builds anything. The journal is shared between tests and starts
  // empty here.
  void SetUp() override {
    testcomp::register_test_components(engine::component_registry(rt));
    testcomp::journal.clear();
  }
  // Parses and instantiates `json` as the file "Test.prefab".
  GameObject* instantiate(std::string_view json) {
    auto data = engine::parse_prefab(json, "Test.prefab");
    // Null means the text was refused as a whole. Faults inside a readable prefab still give an
    // object.
    if (!data) return nullptr;
    // The asset lives only for this call, while the returned object stays usable in the tests
    // after it is gone.
    engine::PrefabAsset asset("Test", data);
    return &engine::Instantiate(rt, asset);
  }
  // The path is relative to go and leaves out go's own name. A missing object gives null, so
  // callers can assert on it instead of following a null transform.
  GameObject* child(GameObject& go, std::string_view path) {
    auto* t = go.transform().Find(path);
    return t ? &t->gameObject() : nullptr;
  }
};

// The root's Panel names objects that appear later in the text, so paths can be resolved only once
// the tree exists. The sample also mixes the forms a value may take: an enumeration by name and by
// number, a null reference, and an empty path.
constexpr const char* kUIRoot = R"({
  "name": "UIRoot",
  "components": [
    {"type": "engine.Transform", "localPosition": [1, 2, 3]},
    {"type": "Test.Panel", "m_LuaPanelName": "Root", "m_Order": 7, "m_Alpha": 0.5, "m_Modal": true,
     "m_Type": "Modal", "m_Size": {"x": 3, "y": 4}, "m_Tint": "#FF000080",
     "m_Target": "Canvas/Normal", "m_Layer": "Canvas", "m_Other": "Canvas/Normal",
     "m_Injections": [{"name": "button", "value": "Canvas/Normal/Button"}, {"name": "nothing", "value": null}]}
  ],
  "children": [
    {"name": "Canvas", "children": [
      {"name": "Normal", "active": false,
       "components": [{"type": "Test.Panel", "enabled": false, "m_Type": 1, "m_Target": ""}],
       "children": [{"name": "Button"}]}
    ]}
  ]
})";

TEST_F(PrefabFixture, FieldsReferencesAndEnumsArriveBeforeAwake) {
  GameObject* root = instantiate(kUIRoot);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->name(), "UIRoot(Clone)");
  EXPECT_EQ(root->transform().localPosition, engine::Vector3(1, 2, 3));
  auto* panel = root->GetComponent<Panel>();
  ASSERT_NE(panel, nullptr);
  GameObject* normal = child(*root, "Canvas/Normal");
  ASSERT_NE(normal, nullptr);
  EXPECT_EQ(panel->m_LuaPanelName, "Root");
  EXPECT_EQ(panel->m_Order, 7);
  EXPECT_FLOAT_EQ(panel->m_Alpha, 0.5f);
  EXPECT_TRUE(panel->m_Modal);
  EXPECT_EQ(panel->m_Type, testcomp::PanelType::Modal);
  EXPECT_EQ(panel->m_Size, engine::Vector2(3, 4));
  EXPECT_FLOAT_EQ(panel->m_Tint.r, 1);
  // The last two hex digits, 80, are 128 of 255.
  EXPECT_NEAR(panel->m_Tint.a, 128 / 255.0, 1e-6);
  EXPECT_EQ(panel->m_Target.get(), normal);
  EXPECT_EQ(panel->m_Layer.get(), &child(*root, "Canvas")->transform());
  // m_Other names an object by path but holds a component: the Panel found on that object.
  EXPECT_EQ(panel->m_Other.get(), normal->GetComponent<Panel>());
  ASSERT_EQ(panel->m_Injections.size(), 2u);
  EXPECT_EQ(panel->m_Injections[0].value.get(), child(*root, "Canvas/Normal/Button"));
  // A null value keeps its place in the list as an empty reference; the entry is not dropped.
  EXPECT_FALSE(panel->m_Injections[1].value);

  // Awake ran during the copy, with references already resolved.
  EXPECT_EQ(panel->awake_saw, "Root|Normal|Canvas");
  auto* inner = normal->GetComponent<Panel>();
  EXPECT_EQ(inner->m_Type, testcomp::PanelType::Fixed);  // given by number
  EXPECT_FALSE(inner->enabled());
  EXPECT_FALSE(normal->activeSelf());
  EXPECT_EQ(inner->m_Target.get(), root);  // "" is the root itself
  EXPECT_EQ(testcomp::journal, (std::vector<std::string>{"Awake UIRoot(Clone) Root|Normal|Canvas",
                                                         "OnEnable UIRoot(Clone)"}));  // the inactive one sleeps
}

TEST_F(PrefabFixture, WritingGivesBackTheFileWithNamesForEnums) {
  GameObject* root = instantiate(kUIRoot);
  ASSERT_NE(root, nullptr);
  engine::Json written = engine::write_prefab(*root, engine::component_registry(rt));
  // Index 1, because the Transform is written first. That holds for Normal too, whose source lists
  // just a Panel but whose Panel is also found at index 1 below.
  const auto& panel = written["components"][1];
  EXPECT_EQ(written["components"][0]["type"], "engine.Transform");
  EXPECT_EQ(written["components"][0]["localPosition"], engine::Json::parse("[1, 2, 3]"));
  EXPECT_EQ(panel["m_Type"], "Modal");
  EXPECT_EQ(panel["m_Target"], "Canvas/Normal");
  EXPECT_EQ(panel["m_Layer"], "Canvas");
  EXPECT_EQ(panel["m_Injections"], engine::Json::parse(R"([{"name": "button", "value": "Canvas/Normal/Button"},
                                                           {"name": "nothing", "value": null}])"));
  EXPECT_EQ(panel["m_Alpha"], 0.5);
  const auto& normal = written["children"][0]["children"][0];
  EXPECT_EQ(normal["active"], false);
  EXPECT_EQ(normal["components"][1]["m_Type"], "Fixed");  // read as 1, written by name
  EXPECT_EQ(normal["components"][1]["enabled"], false);
  EXPECT_EQ(normal["components"][1]["m_Target"], "");

  // What was written builds the same tree again: a fixed point.
  written["name"] = "UIRoot";
  GameObject* again = instantiate(written.dump());
  ASSERT_NE(again, nullptr);
  engine::Json rewritten = engine::write_prefab(*again, engine::component_registry(rt));
  rewritten["name"] = "UIRoot";
  // Comparing the whole documents also covers the fields not checked one by one above.
  EXPECT_EQ(rewritten, written) << rewritten.dump(2);
}

// One faulty prefab, the text its log must contain, and a check of what survived. The check
// receives the fixture so that it can use child to reach objects further down.
struct BadCase {
  const char* what;
  const char* json;
  const char* message;                                     // expected in one log line
  std::function<void(PrefabFixture&, GameObject&)> check;  // what was kept
};

TEST_F(PrefabFixture, BadContentIsReportedWhereItIsAndTheRestIsKept) {
  // Each case sets one fault beside something valid, so that a reader which gives up at the first
  // error fails the check even when its message is right.
  const BadCase cases[] = {
      {"unknown type", R"({"name": "A", "components": [{"type": "Test.Nope"}, {"type": "Test.Panel", "m_Order": 3}],
                          "children": [{"name": "B"}]})",
       "Test.prefab: object 'A', component 'Test.Nope': unknown component type",
       [](PrefabFixture& f, GameObject& a) {
         // The Panel stands after the unknown component, and B is a child, so both show that
         // reading went on.
         ASSERT_NE(a.GetComponent<Panel>(), nullptr);
         EXPECT_EQ(a.GetComponent<Panel>()->m_Order, 3);
         EXPECT_NE(f.child(a, "B"), nullptr);
       }},
      {"bad value", R"({"name": "A", "children": [{"name": "B", "components": [
                        {"type": "Test.Panel", "m_Order": "many", "m_LuaPanelName": "kept"}]}]})",
       "Test.prefab: object 'A/B', component 'Test.Panel', field 'm_Order': expected an integer, got a string \"many\"",
       [](PrefabFixture& f, GameObject& a) {
         auto* p = f.child(a, "B")->GetComponent<Panel>();
         EXPECT_EQ(p->m_LuaPanelName, "kept");
         // The refused value leaves the field at its default of 0, while the valid field after it
         // is still read. The message gives the path A/B, not just the object's name.
         EXPECT_EQ(p->m_Order, 0);
       }},
      {"unknown enum name", R"({"name": "A", "components": [{"type": "Test.Panel", "m_Type": "Huge", "m_Order": 2}]})",
       "field 'm_Type': expected one of Normal, Fixed, Modal or a number",
       [](PrefabFixture&, GameObject& a) {
         // An unknown name leaves the default, Normal, in place.
         EXPECT_EQ(a.GetComponent<Panel>()->m_Type, testcomp::PanelType::Normal);
         EXPECT_EQ(a.GetComponent<Panel>()->m_Order, 2);
       }},
      {"integer out of range", R"({"name": "A", "components": [{"type": "Test.Panel", "m_Order": 3000000000}]})",
       "field 'm_Order': expected an integer from -2147483648 to 2147483647",
       [](PrefabFixture&, GameObject& a) { EXPECT_EQ(a.GetComponent<Panel>()->m_Order, 0); }},
      {"path to nothing",
       R"({"name": "A", "components": [{"type": "Test.Panel", "m_Target": "Nowhere/X", "m_Layer": ""}]})",
       "component 'Test.Panel', field 'm_Target': no object at the path 'Nowhere/X'",
       [](PrefabFixture&, GameObject& a) {
         EXPECT_FALSE(a.GetComponent<Panel>()->m_Target);
         // The field after the broken path is still resolved; its empty path means the root's own
         // transform.
         EXPECT_EQ(a.GetComponent<Panel>()->m_Layer.get(), &a.transform());
       }},
      {"object without the component", R"({"name": "A", "components": [{"type": "Test.Panel", "m_Other": "B"}],
                                           "children": [{"name": "B"}]})",
       "field 'm_Other': the object 'B' has no testcomp::Panel component",
       [](PrefabFixture&, GameObject& a) { EXPECT_FALSE(a.GetComponent<Panel>()->m_Other); }},
      {"bad field in a list", R"({"name": "A", "components": [{"type": "Test.Panel",
                                   "m_Injections": [{"name": "ok"}, {"name": 5, "value": null}]}]})",
       "field 'm_Injections[1].name': expected a string, got an integer 5",
       [](PrefabFixture&, GameObject& a) {
         // The faulty element stays in the list, so the positions of the others do not shift; just
         // its name is refused, and the message gives its index, 1.
         ASSERT_EQ(a.GetComponent<Panel>()->m_Injections.size(), 2u);
         EXPECT_EQ(a.GetComponent<Panel>()->m_Injections[0].name, "ok");
       }},
      {"misspelt field", R"({"name": "A", "components": [{"type": "Test.Panel", "m_Ordr": 1, "m_Order": 4}]})",
       "field 'm_Ordr': no such field (fields: m_LuaPanelName, m_Order,",
       [](PrefabFixture&, GameObject& a) { EXPECT_EQ(a.GetComponent<Panel>()->m_Order, 4); }},
      {"component without a type", R"({"name": "A", "components": [{"m_Order": 1}, {"type": "Test.Marker"}]})",
       "Test.prefab: object 'A': component 0 must be an object with a \"type\" string",
       [](PrefabFixture&, GameObject& a) { EXPECT_NE(a.GetComponent<testcomp::Marker>(), nullptr); }},
      {"children not a list", R"({"name": "A", "components": [{"type": "Test.Marker"}], "children": {"name": "B"}})",
       "object 'A': \"children\" must be an array, an object found",
       [](PrefabFixture&, GameObject& a) {
         EXPECT_NE(a.GetComponent<testcomp::Marker>(), nullptr);
         // An object in place of the array gives no children at all; the B inside it is not taken
         // as a single child.
         EXPECT_EQ(a.transform().childCount(), 0);
       }},
      {"asset without a source",
       R"({"name": "A", "components": [{"type": "Test.Panel", "m_Icon": "Icon/x", "m_Order": 1}]})",
       "field 'm_Icon': no asset named 'Icon/x' (this file has no asset source)",
       [](PrefabFixture&, GameObject& a) { EXPECT_EQ(a.GetComponent<Panel>()->m_Order, 1); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new capture per case, so a message from an earlier case cannot satisfy this one.
    engine::LogCapture log;
    GameObject* root = instantiate(c.json);
    // The faults in the table are all reported without refusing the prefab, so a root must come
    // back; the check below also needs it.
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(log.contains(c.message)) << log.text();
    c.check(*this, *root);
  }
}

TEST_F(PrefabFixture, TextThatIsNotAPrefabIsRefused) {
  // Here the text as a whole is refused: parse_prefab returns null and logs at error level. The
  // cases are broken syntax, valid JSON of the wrong shape, empty input and a number too large for
  // a double.
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"{\"name\": \"A\",", "Test.prefab: not valid JSON"},
      {"[{\"name\": \"A\"}]", "Test.prefab: a prefab must be a JSON object"},
      {"", "Test.prefab: not valid JSON"},
      // No double holds it: the parser's out_of_range, not a parse_error.
      {R"({"name": "A", "components": [{"type": "Test.Panel", "m_Speed": 1e400}]})",
       "Test.prefab: not valid JSON: [json.exception.out_of_range.406] number overflow"},
  };
  for (const auto& c : cases) {
    engine::LogCapture log;
    EXPECT_EQ(engine::parse_prefab(c.text, "Test.prefab"), nullptr) << c.text;
    EXPECT_TRUE(log.contains(c.message, static_cast<int>(engine::LogLevel::Error))) << log.text();
  }
  engine::LogCapture log;
  // Valid JSON, and fine as a prefab, but a scene is recognised by its roots array.
  EXPECT_EQ(engine::parse_scene(R"({"name": "A"})", "Scenes/X.scene"), nullptr);
  EXPECT_TRUE(log.contains("Scenes/X.scene: a scene must be a JSON object with a \"roots\" array"));
}

// A hostile bundle's panel nested "children" 20,000 deep, and the reader recursed until the stack
// ran out. Nesting is refused past kMaxJsonDepth, naming the file; real depths still read.
std::string nested_prefab(int depth, const char* key) {
  std::string text;
  // Each round opens an object and an array, and the closing loop ends them in pairs. A depth of 2
  // with children gives {"name": "n", "children": [{"name": "n", "children": [{}]}]}, five levels
  // deep: two per round and one for the innermost object.
  for (int i = 0; i < depth; ++i) text += std::string(R"({"name": "n", ")") + key + "\": [";
  text += "{}";
  for (int i = 0; i < depth; ++i) text += "]}";
  return text;
}

TEST_F(PrefabFixture, NestingPastTheLimitIsRefusedNamingTheFile) {
  // The last case is the deepest that both readers take. With the limit of 256 its depth is 126,
  // which makes 2 * 126 + 1 = 253 levels as a prefab and 255 inside the scene's object and array.
  // At 127 the scene would reach 257 and be refused.
  struct Case {
    int depth;
    const char* key;
    bool read;
  } cases[] = {
      {20000, "children", false},
      {20000, "components", false},  // JSON nested in a field, copied recursively
      {engine::kMaxJsonDepth, "children", false},
      {engine::kMaxJsonDepth / 2 - 2, "children", true},  // a level is an object and an array
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.depth) + " " + c.key);
    engine::LogCapture log;
    const std::string text = nested_prefab(c.depth, c.key);
    auto prefab = engine::parse_prefab(text, "bundles/ui/b_panels/Deep.prefab");
    // The same text serves as the single root of a scene, which adds two levels around it.
    auto scene = engine::parse_scene(R"({"roots": [)" + text + "]}", "Scenes/Deep.scene");
    EXPECT_EQ(prefab != nullptr, c.read) << log.text();
    EXPECT_EQ(scene != nullptr, c.read) << log.text();
    if (!c.read) {
      // Both parsers log into one capture, and each message must carry the file name given to its
      // own parser.
      EXPECT_TRUE(log.contains("bundles/ui/b_panels/Deep.prefab: arrays and objects nested deeper than 256 levels"))
          << log.text();
      EXPECT_TRUE(log.contains("Scenes/Deep.scene: arrays and objects nested deeper than 256 levels"));
    }
  }
}

TEST_F(PrefabFixture, SceneReferencesStartWithARootName) {
  auto data = engine::parse_scene(R"({"roots": [
      {"name": "A", "components": [{"type": "Test.Panel", "m_Target": "B/C", "m_Layer": "B"}]},
      {"name": "B", "children": [{"name": "C"}]}]})",
                                  "Scenes/S.scene");
  ASSERT_NE(data, nullptr);
  // A comes before B yet refers into it, so references have to wait until both roots are built.
  auto roots = engine::build_objects(rt, *data, {});
  ASSERT_EQ(roots.size(), 2u);
  auto* p = roots[0]->GetComponent<Panel>();
  // In a scene the first part of a path picks the root: B/C is the child C of root B. In a prefab
  // the path would start below the root.
  EXPECT_EQ(p->m_Target.get(), child(*roots[1], "C"));
  EXPECT_EQ(p->m_Layer.get(), &roots[1]->transform());
  // The part before the first bar is empty because the file gives no panel name. The other two
  // show that references across roots are also set before Awake.
  EXPECT_EQ(p->awake_saw, "|C|B");
  // Writing must put the root's name back in front. Index 1 is the Panel, after the Transform that
  // is written first.
  EXPECT_EQ(
      engine::write_scene(rt.activeScene(), engine::component_registry(rt))["roots"][0]["components"][1]["m_Target"],
      "B/C");
}

}  // namespace
