// The tap effect's pool on a packed game with a UI root: at most one effect per 0.2 s of real
// time, a new copy while the others still show, reuse from the pool from clip 0, a template that
// cannot be loaded, and the main component's click step placing it where the pointer went down.
#include "ascii/ascii_effect_manager.h"

#include <gtest/gtest.h>

#include "assets/k4_asset_bundle_loader.h"
#include "engine/scene/component_types.h"
#include "engine/ui/rect_transform.h"
#include "shell/app_main.h"
#include "shell/setup/host_setup.h"
#include "support/loader_fixture.h"
#include "support/motion_fixtures.h"
#include "support/ui_builder.h"
#include "ui/ui_panel_manager.h"

using namespace kel::test;

namespace {

const char* const kUIRoot = R"({"name": "UIRoot", "components": [
    {"type": "engine.RectTransform"}, {"type": "engine.Canvas"},
    {"type": "K4Engine.UIRoot", "NormalCanvas": "Normal", "LoadingCanvas": "Loading", "UICamera": "UICamera"}],
  "children": [
    {"name": "UICamera", "components": [{"type": "engine.UICamera"}]},
    {"name": "Normal", "components": [{"type": "engine.RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}]},
    {"name": "Loading", "components": [{"type": "engine.RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}]}]})";

const char* const kClick = R"({"name": "Click", "components": [
    {"type": "engine.RectTransform", "sizeDelta": [3, 2]},
    {"type": "engine.Text", "text": "<color=#FFFFFF>*<color=#FFFFFF>\n"},
    {"type": "ASCIIEffect", "xAmount": 1, "yAmount": 1, "resName": ["tap"]}]})";

class EffectPool : public LoaderFixture {
 protected:
  void SetUp() override {
    LoaderFixture::SetUp();
    reset();
    kel::setup::register_host_components(engine::component_registry(rt));
    rt.set_frontend(&screen);
    game.write_source("Resources/UIRoot.prefab", kUIRoot);
    // Three frames of 100 ms: an effect shows for about 0.4 s.
    const auto tap = BuildMotionBytes({NumberedClip("Tap", 3, 100)});
    game.add("ascii/b_motions", "tap.bytes", std::string(tap.begin(), tap.end()));
  }
  void TearDown() override {
    reset();
    LoaderFixture::TearDown();
  }
  void use(bool with_template) {
    if (with_template) game.add("ui/b_prefabs", "Click.prefab", kClick);
    use_package();
    K4Engine::K4AssetBundleLoader::PreLoadManifestFiles(std::vector<std::string>{"android"});
    advance(1.0);  // past the first 0.2 s of real time
  }
  static void reset() {
    ASCIIEffectManager::DestroyInstance();
    K4Engine::UIPanelManager::DestroyInstance();
  }
  void advance(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += 0.05) rt.step(0.05);
  }
  engine::Transform& loading() { return *K4Engine::UIPanelManager::Instance()->GetUIRoot()->LoadingCanvas; }
  int active_effects() {
    int n = 0;
    for (int i = 0; i < loading().childCount(); ++i) n += loading().GetChild(i)->gameObject().activeSelf();
    return n;
  }

  FixedScreen screen{{40, 12}};  // 40 x 24 units
};

}  // namespace

TEST_F(EffectPool, OneEffectPerFifthOfASecondACopyWhileOthersShowAndReuseFromThePool) {
  use(true);
  ASCIIEffectManager& pool = *ASCIIEffectManager::Instance();
  pool.Play(10, 4, 1, -1);
  ASSERT_EQ(loading().childCount(), 1);
  auto* first = loading().GetChild(0);
  EXPECT_EQ(static_cast<engine::RectTransform*>(first)->anchoredPosition(), (engine::Vector2{11, 3}));
  EXPECT_TRUE(first->gameObject().activeSelf());
  advance(0.1);
  pool.Play(0, 0, 0, 0);  // 0.1 s later: nothing
  EXPECT_EQ(loading().childCount(), 1);
  advance(0.15);
  pool.Play(-5, 2, 0, 0);  // 0.25 s after the first, which still shows: a new copy
  ASSERT_EQ(loading().childCount(), 2);
  EXPECT_EQ(active_effects(), 2);
  advance(1.0);  // both clips ended: both inactive in the pool
  EXPECT_EQ(active_effects(), 0);
  EXPECT_EQ(pool.QueuedCount(), 2u);
  pool.Play(7, 7, 0, 0);  // the first one back, from clip 0 frame 0, drawn on top
  EXPECT_EQ(loading().childCount(), 2);
  EXPECT_EQ(pool.QueuedCount(), 1u);
  EXPECT_TRUE(first->gameObject().activeSelf());
  EXPECT_EQ(loading().GetChild(1), first);
  auto* effect = first->gameObject().GetComponent<ASCIIEffect>();
  EXPECT_EQ(effect->controllers()[0]->frameIndex(), 0);
  EXPECT_EQ(static_cast<engine::RectTransform*>(first)->anchoredPosition(), (engine::Vector2{7, 7}));
}

TEST_F(EffectPool, ATemplateThatCannotBeLoadedPlacesNothing) {
  use(false);
  ASCIIEffectManager& pool = *ASCIIEffectManager::Instance();
  pool.Play(1, 1, 0, 0);
  EXPECT_EQ(loading().childCount(), 0);
  EXPECT_EQ(pool.LastTime(), 0) << "unchanged: the next call tries again";
}

TEST_F(EffectPool, TheMainComponentsClickStepPlaysWhereThePointerWentDown) {
  use(true);
  const auto click = AppMain::DefaultSteps().clickEffect;
  ASSERT_TRUE(click);
  click({30, 18});  // the loading layer covers the 40 x 24 screen; its pivot is the centre
  ASSERT_EQ(loading().childCount(), 1);
  EXPECT_EQ(static_cast<engine::RectTransform*>(loading().GetChild(0))->anchoredPosition(), (engine::Vector2{10, 6}));
  advance(0.3);
  click({100, 100});  // off the layer: nothing
  EXPECT_EQ(active_effects(), 1);
}
