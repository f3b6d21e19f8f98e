// The ASCII parts that read packaged assets, on a packed game: motions by name (the "k4_entrance"
// rule, missing, corrupt and cut-short files), UI pictures and effects made from prefabs, scene
// descriptions by id, and the renderer's font.
#include <gtest/gtest.h>

#include <memory>

#include "ascii/ascii_effect.h"
#include "ascii/ascii_effect_manager.h"
#include "ascii/ascii_registration.h"
#include "ascii/ascii_scene.h"
#include "ascii/ui_ascii_object.h"
#include "assets/k4_asset_bundle_loader.h"
#include "engine/content/font_asset.h"
#include "engine/content/prefab.h"
#include "engine/scene/component_types.h"
#include "engine/scene/instantiate.h"
#include "engine/ui/text.h"
#include "support/loader_fixture.h"
#include "support/motion_fixtures.h"
#include "support/ui_builder.h"

using namespace kel::test;

namespace {

// Copies by length, not up to a terminator, so zero bytes inside a motion file survive.
std::string Bytes(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }

// The template text of a grid as UTF-8 (for a prefab's "text" field).
std::string TemplateText(int columns, int rows) {
  // Each cell is a 15-character colour tag and one glyph, 16 characters in all, and the row end
  // has the same length. Glyphs below relies on that stride.
  std::string out;
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < columns; ++x) out += "<color=#000000>.";
    out += "<color=#FFFFFF>\n";
  }
  return out;
}

// One clip "Idle" of `frames` frames of `delay` ms, frame i drawing `glyph` at (i, 0).
std::vector<uint8_t> Walker(char16_t glyph, int frames, int delay) {
  ClipSpec clip{"Idle", {}, std::nullopt};
  for (int i = 0; i < frames; ++i) {
    FrameSpec f;
    f.delay = delay;
    f.elements = std::vector<ElementSpec>{{i, 0, glyph, ColorUnits("FF8800")}};
    clip.frames.push_back(f);
  }
  return BuildMotionBytes({clip});
}

// Gives each test a small packed game with good, damaged and missing content, plus a canvas to put
// pictures on. The clip and glyph names differ between files, so a test can tell which file was
// really loaded.
class AsciiAssets : public LoaderFixture {
 protected:
  void SetUp() override {
    LoaderFixture::SetUp();
    // The prefab tests name UIASCIIObject and ASCIIEffect by their type strings, so these have to
    // be registered before a prefab is instantiated.
    kel::ascii::register_ascii_components(engine::component_registry(rt));
    const auto good = Walker('w', 2, 0);
    game.add("ascii/b_motions", "walker.bytes", Bytes(good));
    game.add("ascii/b_motions", "hopper.bytes", Bytes(Walker('h', 3, 0)));
    // This name and the next differ only in the case of the prefix, and they lie in different
    // folders. The clip names "Motions" and "Entrance" show which of the two a load picked.
    game.add("ascii/b_motions", "K4_Entrance_logo.bytes", Bytes(BuildMotionBytes({NumberedClip("Motions", 1)})));
    game.add("Entrance/assets", "k4_entrance_logo.bytes", Bytes(BuildMotionBytes({NumberedClip("Entrance", 1)})));
    // The same motion without its last 9 bytes: its beginning is intact, but the data it refers to
    // is incomplete.
    game.add("ascii/b_motions", "cut.bytes", Bytes(good).substr(0, good.size() - 9));
    std::string flipped = Bytes(good);
    flipped[1] = '\x7F';  // the root offset far outside the file
    game.add("ascii/b_motions", "flipped.bytes", flipped);
    game.add("ascii/b_scenes", "12.txt",
             R"({"xAmount": 30, "yAmount": 20, "obstacle": [[0, 1], [1, 1]], "bornX": 2, "bornY": 3,
                 "ids": [{"x": 4, "y": 5, "contentID": 6, "artIndex": 7}], "eventCount": 1})");
    // Only one member is given, so this file shows what the absent ones become; the negative id
    // also tests the file name.
    game.add("ascii/b_scenes", "-3.txt", R"({"xAmount": 1})");
    // Valid JSON with a text where a whole number belongs, to separate a format error from a
    // missing file.
    game.add("ascii/b_scenes", "13.txt", R"({"xAmount": "wide"})");
    game.add("ui/b_fonts", "consola SDF.asset", R"({"name": "consola SDF", "missingGlyph": "#"})");
    // The content is added first, then packaged, and the manifest is read last; content for a new
    // test belongs above this line.
    use_package();
    K4Engine::K4AssetBundleLoader::PreLoadManifestFiles(std::vector<std::string>{"android"});
    canvas = &make_canvas(rt);
  }

  // A label showing a 6 x 1 grid, with a UI picture of `names` on it.
  UIASCIIObject& Picture(std::vector<std::string> names, bool loop = false) {
    auto& rect = make_rect(rt, "Picture", *canvas, fill());
    auto& label = rect.gameObject().AddComponent<engine::Text>();
    label.horizontalOverflow = engine::HorizontalWrapMode::Overflow;
    label.SetText(GridTemplate(6, 1));
    // The component loads its motions while it is being added, so the size, names and loop flag
    // must be set beforehand. Tests rely on this when they look at controllers() or the log
    // without running a frame.
    auto made = std::make_unique<UIASCIIObject>();
    made->xAmount = 6;
    made->yAmount = 1;
    made->resName = std::move(names);
    made->loop = loop;
    // Taken before the move below, which leaves `made` empty; from then on the game object owns
    // the component.
    auto& picture = *made;
    rect.gameObject().AddComponent(std::move(made));
    return picture;
  }
  // Reads back the glyph of each cell and drops the colour tags. For a 6 x 1 grid the glyphs are
  // units 15, 31 and so on up to 95, and unit 111 is the line feed that is skipped. Works for
  // ASCII glyphs, since each unit is narrowed to a char.
  static std::string Glyphs(const engine::Text& label) {
    std::string out;
    for (size_t i = 15; i < label.units().size(); i += 16) {
      if (label.units()[i] != u'\n') out += static_cast<char>(label.units()[i]);
    }
    return out;
  }

  engine::RectTransform* canvas = nullptr;
};

}  // namespace

TEST_F(AsciiAssets, AMotionLoadsFromItsFolderByTheEntrancePrefixAndItsCase) {
  // The lower-case prefix sends the load to Entrance/assets. With a capital K the prefix does not
  // match, and the file comes from ascii/b_motions.
  const MotionProRef entrance = MotionProHelper::Load("k4_entrance_logo");
  ASSERT_TRUE(entrance) << log.text();
  EXPECT_EQ(entrance->clips()->Get(0)->name()->str(), "Entrance");
  const MotionProRef other_case = MotionProHelper::Load("K4_Entrance_logo");
  ASSERT_TRUE(other_case) << log.text();
  EXPECT_EQ(other_case->clips()->Get(0)->name()->str(), "Motions");
  // Each load is a copy of its own, the loader's asset shared beneath.
  const MotionProRef again = MotionProHelper::Load("k4_entrance_logo");
  // Compares addresses, not contents: two loads of one name must not share their bytes.
  EXPECT_NE(again.bytes(), entrance.bytes());
  EXPECT_EQ(log.count("读取异常"), 0) << log.text();
}

TEST_F(AsciiAssets, MissingCorruptAndCutShortMotionsGiveTheLineAndDrawNothing) {
  // One name without a file, one file cut at the end and one with a bad root offset: all three
  // must fail in the same way.
  for (const char* name : {"missing", "cut", "flipped"}) {
    // Emptied for each name, so the count of 1 belongs to this load alone.
    log.clear();
    EXPECT_FALSE(MotionProHelper::Load(name)) << name;
    EXPECT_EQ(log.count(std::string("读取异常.....: ") + name), 1) << log.text();
  }
  log.clear();
  UIASCIIObject& picture = Picture({"cut", "flipped"});
  // Both names were tried while the picture was being added, before any frame ran.
  EXPECT_EQ(log.count("读取异常.....: "), 2);
  picture.PlayWithName("cut", "Atk");  // not even the fake attack: there is no motion
  for (int i = 0; i < 3; ++i) frame();
  // The dots are the template's own glyphs, so three frames have drawn nothing over them.
  EXPECT_EQ(Glyphs(*picture.tmp), "......");
  EXPECT_EQ(picture.GetY("cut"), 0);
}

TEST_F(AsciiAssets, APictureLoadsItsMotionsAndAddressesThemByName) {
  // The same name twice around a missing one: this shows which copy a name reaches, and that a
  // failed load still takes a place in the list.
  UIASCIIObject& picture = Picture({"walker", "missing", "walker"}, /*loop=*/true);
  ASSERT_EQ(picture.controllers().size(), 3u);
  EXPECT_TRUE(picture.controllers()[0]->Loop());
  // The motion that does not load plays nothing; the others still play.
  picture.SetX("walker", 3);  // the first copy
  frame();
  // Both copies are on frame 0, which draws at column 0; the first is shifted by 3, hence columns
  // 0 and 3.
  EXPECT_EQ(Glyphs(*picture.tmp), "w..w..");
  EXPECT_EQ(picture.GetX("walker"), 3);
  EXPECT_EQ(picture.GetX("nothing loaded by this name"), 0);
  // SetX reaches the first copy but UnLoad removes the last, so the controller left at index 0
  // still has x = 3.
  picture.UnLoad("walker");  // the last copy
  ASSERT_EQ(picture.controllers().size(), 2u);
  EXPECT_EQ(picture.controllers()[0]->GetX(), 3);
  picture.UnLoad("nothing");  // nothing
  EXPECT_EQ(picture.controllers().size(), 2u);
  // Loaded later, drawn on top; listeners by name.
  auto hopper = picture.Load("hopper");
  int ends = 0;
  picture.AddMotionEndListener("hopper", ASCIIMotionController::MotionEndListener::Unique([&] { ++ends; }));
  // hopper has 3 frames of 0 ms, so four engine frames contain its first end but not a second one.
  for (int i = 0; i < 4; ++i) frame();
  EXPECT_EQ(ends, 1);
  picture.ClearAllListeners("hopper");
  EXPECT_EQ(hopper->motionEndListenerCount(), 0u);
  // `hopper` was kept from Load, so the controller can still be asked for its motion after the
  // picture is gone.
  rt.Destroy(&picture);
  frame();
  EXPECT_FALSE(hopper->motion()) << "disposed with the picture";
}

TEST_F(AsciiAssets, APrefabNamesThePicturesFields) {
  // The template text contains line feeds, which a JSON string must escape; dump() does that and
  // adds the quotes.
  const std::string prefab = R"({"name": "Title", "components": [
      {"type": "engine.RectTransform"},
      {"type": "engine.Text", "horizontalOverflow": "Overflow", "text": )" +
                             engine::Json(TemplateText(6, 1)).dump() + R"(},
      {"type": "UIASCIIObject", "xAmount": 6, "yAmount": 1, "resName": ["hopper"], "loop": true}]})";
  const auto data = engine::parse_prefab(prefab, "Title.prefab");
  ASSERT_TRUE(data);
  engine::PrefabAsset asset("Title", data);
  engine::GameObject& made = engine::Instantiate(rt, asset, canvas);
  auto* picture = made.GetComponent<UIASCIIObject>();
  ASSERT_NE(picture, nullptr);
  // Already filled by Instantiate, with the fields from the prefab, before the first frame.
  ASSERT_EQ(picture->controllers().size(), 1u);
  EXPECT_TRUE(picture->controllers()[0]->Loop());
  frame();
  frame();
  // The second engine frame shows hopper's frame 1, which draws at column 1.
  EXPECT_EQ(Glyphs(*picture->tmp), ".h....");
  EXPECT_EQ(log.count("", static_cast<int>(engine::LogLevel::Error)), 0) << log.text();
}

TEST_F(AsciiAssets, AnEffectGoesBackToThePoolWhenItsClipEndsAndRestartsWhenShownAgain) {
  // The manager outlives a single test, so it is dropped here and again at the end to keep queued
  // effects from leaking into the counts.
  ASCIIEffectManager::DestroyInstance();
  const std::string prefab = R"({"name": "Click", "components": [
      {"type": "engine.RectTransform"},
      {"type": "engine.Text", "horizontalOverflow": "Overflow", "text": )" +
                             engine::Json(TemplateText(6, 1)).dump() + R"(},
      {"type": "ASCIIEffect", "xAmount": 6, "yAmount": 1, "resName": ["walker", "hopper"]}]})";
  engine::PrefabAsset asset("Click", engine::parse_prefab(prefab, "Click.prefab"));
  engine::GameObject& made = engine::Instantiate(rt, asset, canvas);
  auto* effect = made.GetComponent<ASCIIEffect>();
  ASSERT_NE(effect, nullptr);
  ASSERT_EQ(effect->controllers().size(), 2u);
  // The prefab does not mention "loop", and without looping the clip can end and send the effect
  // back.
  EXPECT_FALSE(effect->controllers()[0]->Loop());
  frame();
  // Both motions draw at column 0 on frame 0; the later name in resName wins.
  EXPECT_EQ(Glyphs(*effect->tmp), "h.....") << "hopper drawn over walker";
  frame();  // walker (2 frames of 0 ms) ends here: the effect is recycled, once
  // Recycling deactivates the object but keeps it alive, which is why it can be activated again
  // below.
  EXPECT_FALSE(made.activeSelf());
  EXPECT_EQ(ASCIIEffectManager::Instance()->QueuedCount(), 1u);
  // Activated again: both clips from frame 0.
  made.SetActive(true);
  // Checked before the next frame: activation itself rewinds both controllers, walker from its end
  // and hopper from the middle.
  EXPECT_EQ(effect->controllers()[0]->frameIndex(), 0);
  EXPECT_EQ(effect->controllers()[1]->frameIndex(), 0);
  frame();
  EXPECT_EQ(Glyphs(*effect->tmp), "h.....");
  // Both motions ending in the same frame queue the effect once.
  effect->controllers()[1]->PlayWithIndex(0);
  // The test activated the effect directly and did not take it from the manager. Two more calls
  // still leave one entry.
  ASCIIEffectManager::Instance()->Recyle(effect);
  ASCIIEffectManager::Instance()->Recyle(effect);
  EXPECT_EQ(ASCIIEffectManager::Instance()->QueuedCount(), 1u);
  ASCIIEffectManager::DestroyInstance();
}

TEST_F(AsciiAssets, AScenesFileIsFoundByItsId) {
  const auto scene = ASCIIScene::LoadSync(12);
  ASSERT_TRUE(scene) << log.text();
  EXPECT_EQ(scene->xAmount, 30);
  EXPECT_EQ(scene->yAmount, 20);
  ASSERT_TRUE(scene->obstacle);
  // The rows are kept as nested lists in file order, outer index first.
  EXPECT_EQ(*scene->obstacle, (std::vector<std::vector<int32_t>>{{0, 1}, {1, 1}}));
  EXPECT_EQ(scene->bornX, 2);
  EXPECT_EQ(scene->bornY, 3);
  ASSERT_TRUE(scene->ids);
  ASSERT_EQ(scene->ids->size(), 1u);
  EXPECT_EQ((*scene->ids)[0].contentID, 6);
  EXPECT_EQ((*scene->ids)[0].artIndex, 7);
  EXPECT_EQ(scene->eventCount, 1);
  // The id goes into the file name as a signed decimal number.
  EXPECT_EQ(ASCIIScene::PathOf(-3), "ascii/b_scenes/-3.txt");
  const auto negative = ASCIIScene::LoadSync(-3);
  ASSERT_TRUE(negative);
  EXPECT_EQ(negative->xAmount, 1);
  EXPECT_FALSE(negative->obstacle) << "absent members stay null";
  EXPECT_FALSE(negative->ids);
  EXPECT_EQ(negative->eventCount, 0);
  // A missing file gives null, while a file with a wrong member type throws, so callers can tell
  // the two apart.
  EXPECT_EQ(ASCIIScene::LoadSync(99), nullptr);
  EXPECT_THROW(ASCIIScene::LoadSync(13), ASCIIScene::FormatError);
}

TEST_F(AsciiAssets, ARendererGivesItsLabelTheMonospacedFontWhenItHasNone) {
  // No motions are needed here: the label gets its font when the component is added.
  UIASCIIObject& picture = Picture({});
  ASSERT_TRUE(picture.tmp->font) << log.text();
  EXPECT_EQ(picture.tmp->font->name(), "consola SDF");
  // '#' comes from the font file packed in SetUp, so the asset's content was read and not just its
  // name.
  EXPECT_EQ(picture.tmp->font->missingGlyph(), U'#');
  // A label with a font keeps it.
  auto& rect = make_rect(rt, "Own", *canvas, fill());
  auto& label = rect.gameObject().AddComponent<engine::Text>();
  auto own = std::make_shared<engine::FontAsset>("own");
  // Must be set before the UIASCIIObject is added, because that is when a label without a font is
  // given one.
  label.font = own;
  label.SetText(GridTemplate(1, 1));
  rect.gameObject().AddComponent<UIASCIIObject>();
  // Compares the pointers: the label must hold the very same font, not an equal one.
  EXPECT_EQ(label.font, own);
}
