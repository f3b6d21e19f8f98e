// Copies of live objects: made through the registry, awake before Instantiate returns, with
// references inside the copied tree following the copy.
#include "engine/scene/instantiate.h"

#include <gtest/gtest.h>

#include "engine/base/logger.h"
#include "engine/content/prefab.h"
#include "engine/object/runtime.h"
#include "engine/scene/component_types.h"
#include "engine/test_components.h"

namespace {

using engine::GameObject;
using testcomp::Panel;

// Builds small object trees in a runtime, copies them with Instantiate and checks the copies, down
// to the order of their life-cycle calls. The test components write to testcomp::journal as they
// wake, which is how the tests see what ran during the copy. Component types have to be registered
// with the runtime before copying, and the journal is shared, so it is cleared before the calls
// under test.
struct InstantiateFixture : ::testing::Test {
  engine::ManualClock clock;
  engine::Runtime rt{clock};
  // The registry belongs to this test's new runtime and has to be filled again each time; the
  // journal outlives the fixture and could still hold an earlier test's lines.
  void SetUp() override {
    testcomp::register_test_components(engine::component_registry(rt));
    testcomp::journal.clear();
  }
};

TEST_F(InstantiateFixture, CopyAwakesDuringTheCopyWithItsFieldsAndMappedReferences) {
  GameObject& outside = rt.CreateGameObject("Outside");
  GameObject& original = rt.CreateGameObject("Panel");
  GameObject& body = rt.CreateGameObject("Body", &original.transform());
  GameObject& hidden = rt.CreateGameObject("Hidden", &original.transform());
  // Hidden is switched off before it gets its Panel. Its copy must stay inactive too, which is why
  // the journal below has no lines for it.
  hidden.SetActive(false);
  original.transform().localScale = {2, 2, 2};
  body.transform().localPosition = {0, 5, 0};
  auto& p = original.AddComponent<Panel>();
  p.m_LuaPanelName = "Shop";
  p.m_Type = testcomp::PanelType::Fixed;
  p.m_Target = &body;                // inside the tree: follows the copy
  p.m_Layer = &outside.transform();  // outside: stays
  p.m_Injections = {{"body", &body}, {"away", &outside}};
  auto& inner = hidden.AddComponent<Panel>();
  inner.m_Other = &p;
  // Adding the Panel to the active original has already run its callbacks; clearing here leaves
  // just what the copy does.
  testcomp::journal.clear();

  GameObject& copy = engine::Instantiate(original);

  // Awake of the copy ran before Instantiate returned, and saw the copied values.
  EXPECT_EQ(testcomp::journal,
            (std::vector<std::string>{"Awake Panel(Clone) Shop|Body|Outside", "OnEnable Panel(Clone)"}));
  EXPECT_EQ(copy.name(), "Panel(Clone)");
  EXPECT_EQ(copy.scene(), &rt.activeScene());
  auto* cp = copy.GetComponent<Panel>();
  ASSERT_NE(cp, nullptr);
  ASSERT_NE(cp, &p);
  // Only the root gets the (Clone) suffix; children keep their names, so the original paths still
  // find them.
  GameObject* copied_body = &copy.transform().Find("Body")->gameObject();
  GameObject* copied_hidden = &copy.transform().Find("Hidden")->gameObject();
  EXPECT_NE(copied_body, &body);
  EXPECT_EQ(cp->m_Type, testcomp::PanelType::Fixed);
  EXPECT_EQ(cp->m_Target.get(), copied_body);
  EXPECT_EQ(cp->m_Layer.get(), &outside.transform());
  EXPECT_EQ(cp->m_Injections[0].value.get(), copied_body);
  EXPECT_EQ(cp->m_Injections[1].value.get(), &outside);
  EXPECT_EQ(copy.transform().localScale, engine::Vector3(2, 2, 2));
  EXPECT_EQ(copied_body->transform().localPosition, engine::Vector3(0, 5, 0));
  EXPECT_FALSE(copied_hidden->activeSelf());
  // A component reference is mapped as well: it pointed to the original's Panel and now points to
  // the copy's Panel.
  EXPECT_EQ(copied_hidden->GetComponent<Panel>()->m_Other.get(), cp);
  // The original is untouched.
  EXPECT_EQ(p.m_Target.get(), &body);
  // The copy must not end up under the original, whose children are still Body and Hidden.
  EXPECT_EQ(original.transform().childCount(), 2);
}

TEST_F(InstantiateFixture, CopyGoesUnderTheParentEvenInsideTheOriginal) {
  GameObject& original = rt.CreateGameObject("Row");
  GameObject& slot = rt.CreateGameObject("Slot", &original.transform());
  original.AddComponent<testcomp::Marker>();
  testcomp::journal.clear();
  // The new parent is part of the tree being copied. If the copy were attached while the children
  // were still being walked, the walk could meet the copy itself.
  GameObject& copy = engine::Instantiate(original, &slot.transform());
  EXPECT_EQ(copy.parent(), &slot);
  EXPECT_EQ(copy.transform().childCount(), 1);  // the copy holds a Slot of its own, and no copy of itself
  EXPECT_EQ(testcomp::journal, (std::vector<std::string>{"Awake marker Row(Clone)"}));
}

TEST_F(InstantiateFixture, InactiveOriginalGivesAnInactiveCopyThatAwakesWhenActivated) {
  GameObject& original = rt.CreateGameObject("Sleeper");
  original.AddComponent<testcomp::Marker>();
  // The Marker was added while the object was active, so it has already woken; the clear below
  // removes that line.
  original.SetActive(false);
  testcomp::journal.clear();
  GameObject& copy = engine::Instantiate(original);
  EXPECT_FALSE(copy.activeSelf());
  EXPECT_TRUE(testcomp::journal.empty());
  // Awake was put off, not dropped: activating the copy runs it before SetActive returns.
  copy.SetActive(true);
  EXPECT_EQ(testcomp::journal, (std::vector<std::string>{"Awake marker Sleeper(Clone)"}));
}

TEST_F(InstantiateFixture, UnregisteredComponentsAreLeftOutWithAnError) {
  GameObject& original = rt.CreateGameObject("Mixed");
  original.AddComponent<testcomp::Stray>();
  original.AddComponent<testcomp::Marker>();
  // Capturing must start before the copy, as the message is logged during Instantiate.
  engine::LogCapture log;
  GameObject& copy = engine::Instantiate(original);
  EXPECT_EQ(copy.GetComponent<testcomp::Stray>(), nullptr);
  // One component that cannot be copied does not stop the ones after it.
  EXPECT_NE(copy.GetComponent<testcomp::Marker>(), nullptr);
  EXPECT_TRUE(
      log.contains("Instantiate: object 'Mixed': component testcomp::Stray cannot be copied: its type is not "
                   "registered",
                   static_cast<int>(engine::LogLevel::Error)))
      << log.text();
}

TEST_F(InstantiateFixture, PrefabAssetCopiesGoUnderTheirParent) {
  auto data = engine::parse_prefab(R"({"name": "Item", "components": [{"type": "Test.Marker"}]})", "Item.prefab");
  ASSERT_NE(data, nullptr);
  engine::PrefabAsset asset("Item", data);
  GameObject& list = rt.CreateGameObject("List");
  // No runtime is passed here; the parent is the only link to one. Both copies are built from the
  // same parsed data, yet each is an object of its own.
  GameObject& a = engine::Instantiate(asset, &list.transform());
  GameObject& b = engine::Instantiate(asset, &list.transform());
  EXPECT_NE(&a, &b);
  EXPECT_EQ(list.transform().childCount(), 2);
  EXPECT_EQ(a.parent(), &list);
  EXPECT_EQ(testcomp::journal, (std::vector<std::string>{"Awake marker Item(Clone)", "Awake marker Item(Clone)"}));
}

}  // namespace
