// The recycling list on real templates, sprites and Lua: how many rows a view makes, rows
// recycled while the content scrolls (past the end too, and in jumps of more than a view), an
// empty "Icon" folder, broken set-ups, and a data source of the script's own.
#include "ui/loop_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/logger.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "script/lua_env.h"
#include "support/packed_game.h"
#include "support/script_test_support.h"
#include "support/temp_package.h"
#include "support/ui_builder.h"
#include "ui/loop_list_item.h"

namespace {

using engine::Vector2;

// A row stretched across the content, pinned to its top, `height` tall.
std::string row_template(float height) {
  return R"({"name": "LoopListItem", "components": [
    {"type": "engine.RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0, 1],
     "sizeDelta": [0, )" +
         std::to_string(height) + R"(]}],
  "children": [
    {"name": "Image", "components": [
      {"type": "engine.RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 1], "pivot": [0, 0.5],
       "sizeDelta": [4, 0]},
      {"type": "engine.Image"}]},
    {"name": "Text", "components": [
      {"type": "engine.RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-6, 0],
       "anchoredPosition": [3, 0]},
      {"type": "engine.Text", "text": "template"}]}]})";
}

class LoopListTest : public ::testing::Test {
 protected:
  kel::test::TempPackage package;
  engine::ManualClock clock;
  engine::Runtime rt{clock};
  kel::test::FixedScreen screen{{40, 10}};
  engine::RectTransform* content = nullptr;
  engine::ScrollRect* scroll = nullptr;

  void SetUp() override {
    rt.set_frontend(&screen);
    rt.application().set_package(package.path());
  }
  // Icons named icon00, icon01, ... (the list shows them in that order).
  void icons(int count) {
    for (int i = 0; i < count; ++i) {
      const std::string name = "icon" + std::string(i < 10 ? "0" : "") + std::to_string(i);
      package.write("Resources/Icon/" + name + ".png", kel::test::png_bytes(2, 2, {200, 40, 40, 255}));
    }
  }
  // A scroll view `view_height` high holding the list; the row template `row_height` high.
  LoopList& list(float view_height, float row_height, float gap, bool with_content = true) {
    package.write("Resources/LoopListItem.prefab", row_template(row_height));
    auto& canvas = kel::test::make_canvas(rt);
    auto& view = kel::test::make_rect(rt, "List", canvas, kel::test::at({0, 0}, {200, view_height}));
    if (with_content) {
      auto& viewport = kel::test::make_rect(rt, "Viewport", view, kel::test::fill());
      viewport.gameObject().AddComponent<engine::RectMask2D>();
      content = &kel::test::make_rect(rt, "Content", viewport, {{0, 1}, {1, 1}, {0, 1}, {0, 0}, {0, 0}});
      scroll = &view.gameObject().AddComponent<engine::ScrollRect>();
      scroll->content = content;
      scroll->viewport = &viewport;
      scroll->horizontal = false;
      scroll->movementType = engine::ScrollRect::MovementType::Clamped;
    }
    auto& l = view.gameObject().AddComponent<LoopList>();
    l.OffsetY = gap;
    return l;
  }
  void frame() { rt.step(1.0 / 30); }
  // Each row's index, in creation order.
  static std::vector<int> ids(const LoopList& l) {
    std::vector<int> out;
    for (const auto& item : l.Items()) out.push_back(item->Id());
    return out;
  }
  static std::vector<int> sorted(std::vector<int> v) {
    std::sort(v.begin(), v.end());
    return v;
  }
  void scroll_to(float y) {
    content->set_anchoredPosition({0, y});
    frame();
  }
};

struct RowCountCase {
  float view, row, gap;
  size_t rows;
};
const RowCountCase kRowCounts[] = {
    {500, 100, 0, 7},   // five rows fill the view exactly, plus two
    {450, 100, 0, 7},   // a part row counts as a row
    {500, 90, 10, 7},   // the gap belongs to each row's step
    {500, 100, 25, 6},  // 500 / 125 = 4
    {50, 100, 0, 3},    // a view smaller than a row
};

TEST_F(LoopListTest, MakesAsManyRowsAsFitInTheViewPlusTwo) {
  for (const auto& c : kRowCounts) {
    SCOPED_TRACE(std::to_string(c.view) + " / " + std::to_string(c.row) + " gap " + std::to_string(c.gap));
    engine::LogCapture log;  // these views have no scroll view, which is logged
    engine::Runtime runtime{clock};
    kel::test::TempPackage pkg;
    runtime.set_frontend(&screen);
    runtime.application().set_package(pkg.path());
    pkg.write("Resources/LoopListItem.prefab", row_template(c.row));
    pkg.write("Resources/Icon/a.png", kel::test::png_bytes(1, 1, {1, 2, 3, 255}));
    auto& canvas = kel::test::make_canvas(runtime);
    auto& view = kel::test::make_rect(runtime, "List", canvas, kel::test::at({0, 0}, {200, c.view}));
    auto& viewport = kel::test::make_rect(runtime, "Viewport", view, kel::test::fill());
    kel::test::make_rect(runtime, "Content", viewport, {{0, 1}, {1, 1}, {0, 1}, {0, 0}, {0, 0}});
    auto& l = view.gameObject().AddComponent<LoopList>();
    l.OffsetY = c.gap;
    runtime.step(1.0 / 30);
    EXPECT_EQ(l.Items().size(), c.rows);
    EXPECT_FLOAT_EQ(l.ItemHeight(), c.row);
  }
}

TEST_F(LoopListTest, RowsShowTheIconsInLoadOrderPlacedByTheirIndex) {
  icons(20);
  LoopList& l = list(500, 100, 10);
  frame();
  ASSERT_EQ(ids(l), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
  for (const auto& item : l.Items()) {
    const int id = item->Id();
    EXPECT_EQ(item->Des()->text(), "icon0" + std::to_string(id));
    ASSERT_NE(item->Icon()->sprite(), nullptr);
    EXPECT_EQ(item->Icon()->sprite()->name(), "icon0" + std::to_string(id));
    EXPECT_FLOAT_EQ(item->Rect()->anchoredPosition().y, -110.0f * id);
    EXPECT_EQ(item->transform().parent(), content);
  }
  // 20 rows of 100 and 19 gaps of 10; the width follows the anchors as before.
  EXPECT_FLOAT_EQ(content->rect().height, 20 * 100 + 19 * 10);
  EXPECT_FLOAT_EQ(content->rect().width, 200);
  EXPECT_EQ(l.GetData(19).Describe, "icon19");
  EXPECT_TRUE(l.GetData(20).empty());
  EXPECT_TRUE(l.GetData(-1).empty());
}

TEST_F(LoopListTest, RowsLeavingOneEndEnterAtTheOther) {
  icons(20);
  LoopList& l = list(500, 100, 0);
  frame();
  scroll_to(250);  // rows 2 .. 8 in view: rows 0 and 1 move below
  EXPECT_EQ(ids(l), (std::vector<int>{7, 8, 2, 3, 4, 5, 6}));
  EXPECT_EQ(l.Items()[0]->Des()->text(), "icon07");
  EXPECT_FLOAT_EQ(l.Items()[1]->Rect()->anchoredPosition().y, -800);
  scroll_to(150);  // back up to 1 .. 7: the row of 8 returns to the top
  EXPECT_EQ(ids(l), (std::vector<int>{7, 1, 2, 3, 4, 5, 6}));
  scroll_to(0);
  EXPECT_EQ(ids(l), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(l.Items()[0]->Des()->text(), "icon00");
}

TEST_F(LoopListTest, ScrollingPastTheLastIconLeavesRowsWithoutDataWhereTheyWere) {
  icons(10);
  LoopList& l = list(500, 100, 0);
  frame();
  scroll->set_verticalNormalizedPosition(0);  // the bottom: content moved up by 1000 - 500
  frame();
  ASSERT_FLOAT_EQ(content->anchoredPosition().y, 500);
  // In view 5 .. 11: rows for 10 and 11 would have no data, so those rows keep 3 and 4.
  EXPECT_EQ(ids(l), (std::vector<int>{7, 8, 9, 3, 4, 5, 6}));
  EXPECT_EQ(l.Items()[3]->Des()->text(), "icon03");
  EXPECT_FLOAT_EQ(l.Items()[3]->Rect()->anchoredPosition().y, -300);
  // Pushed further than the scroll view allows (by code), nothing new has data either.
  scroll->movementType = engine::ScrollRect::MovementType::Unrestricted;
  scroll_to(5000);
  EXPECT_EQ(ids(l), (std::vector<int>{7, 8, 9, 3, 4, 5, 6}));
}

TEST_F(LoopListTest, AJumpOfMoreThanAViewLandsEveryRowInView) {
  icons(30);
  LoopList& l = list(500, 100, 0);
  frame();
  scroll->set_verticalNormalizedPosition(0);  // from 0 .. 6 to 25 .. 31 at once
  frame();
  // Each row keeps its index modulo 7; 30 and 31 have no data, so their rows keep 2 and 3.
  EXPECT_EQ(sorted(ids(l)), (std::vector<int>{2, 3, 25, 26, 27, 28, 29}));
  for (const auto& item : l.Items()) {
    if (item->Id() >= 25) {
      EXPECT_EQ(item->Des()->text(), "icon" + std::to_string(item->Id()));
    }
  }
}

TEST_F(LoopListTest, AnEmptyIconFolderLeavesTheTemplatesOwnContent) {
  for (bool make_folder : {false, true}) {
    SCOPED_TRACE(make_folder ? "empty folder" : "no folder");
    engine::Runtime runtime{clock};
    kel::test::TempPackage pkg;
    runtime.set_frontend(&screen);
    runtime.application().set_package(pkg.path());
    pkg.write("Resources/LoopListItem.prefab", row_template(100));
    engine::LogCapture log;
    if (make_folder) pkg.write("Resources/Icon/notes.md", "not a sprite");
    auto& canvas = kel::test::make_canvas(runtime);
    auto& view = kel::test::make_rect(runtime, "List", canvas, kel::test::at({0, 0}, {200, 500}));
    auto& viewport = kel::test::make_rect(runtime, "Viewport", view, kel::test::fill());
    auto& c = kel::test::make_rect(runtime, "Content", viewport, {{0, 1}, {1, 1}, {0, 1}, {0, 40}, {0, 0}});
    auto& l = view.gameObject().AddComponent<LoopList>();
    l.OffsetY = 10;
    runtime.step(1.0 / 30);
    ASSERT_EQ(l.Items().size(), 7u);
    for (const auto& item : l.Items()) {
      EXPECT_EQ(item->Id(), -1);
      EXPECT_EQ(item->Des()->text(), "template");
      EXPECT_FLOAT_EQ(item->Rect()->anchoredPosition().y, 0);
    }
    // No rows, no height: the gap is only between rows (never a negative height).
    EXPECT_FLOAT_EQ(c.rect().height, 0);
  }
}

struct BrokenCase {
  const char* what;
  bool content;
  bool template_file;
  float row_height;
  const char* error;
};
const BrokenCase kBroken[] = {
    {"no content", false, true, 100, "no rectangle child Viewport/Content"},
    {"no template", true, false, 100, "no built-in row template LoopListItem"},
    {"flat template", true, true, 0, "the row template needs a positive height"},
    {"hair-thin rows", true, true, 0.0001f, "the row template needs a positive height"},
};

TEST_F(LoopListTest, ABrokenSetUpSaysWhatIsMissingAndMakesNoRows) {
  for (const auto& c : kBroken) {
    SCOPED_TRACE(c.what);
    engine::LogCapture log;
    engine::Runtime runtime{clock};
    kel::test::TempPackage pkg;
    runtime.set_frontend(&screen);
    runtime.application().set_package(pkg.path());
    if (c.template_file) pkg.write("Resources/LoopListItem.prefab", row_template(c.row_height));
    pkg.write("Resources/Icon/a.png", kel::test::png_bytes(1, 1, {1, 2, 3, 255}));
    auto& canvas = kel::test::make_canvas(runtime);
    auto& view = kel::test::make_rect(runtime, "List", canvas, kel::test::at({0, 0}, {200, 500}));
    engine::RectTransform* holder = nullptr;
    if (c.content) {
      auto& viewport = kel::test::make_rect(runtime, "Viewport", view, kel::test::fill());
      holder = &kel::test::make_rect(runtime, "Content", viewport, {{0, 1}, {1, 1}, {0, 1}, {0, 0}, {0, 0}});
    }
    auto& l = view.gameObject().AddComponent<LoopList>();
    runtime.step(1.0 / 30);
    runtime.step(1.0 / 30);
    EXPECT_TRUE(l.Items().empty());
    EXPECT_FALSE(l.IsSetUp());
    EXPECT_TRUE(log.contains(c.error, static_cast<int>(engine::LogLevel::Error))) << log.text();
    if (holder) {
      EXPECT_EQ(holder->childCount(), 0);
    }
  }
}

// The script's own rows: a count and a function that fills a row for an index.
class LoopListSource : public LoopListTest {
 protected:
  K4Engine::LuaEnv env;
  LoopList* l = nullptr;

  void SetUp() override {
    LoopListTest::SetUp();
    icons(3);  // a data source replaces the icons
    l = &list(500, 100, 0);
    env.Global().Set("list", l);
    kel::test::RunLua(env, R"lua(
      names = {}
      for i = 0, 11 do names[i] = "Potion " .. i end
      function fill(item, index) item.Des.text = names[index] .. " @" .. item.Id end
    )lua");
  }
  std::vector<std::string> shown() const {
    std::vector<std::string> out;
    for (const auto& item : l->Items()) {
      out.push_back(item->gameObject().activeSelf() ? item->Des()->text() : "-");
    }
    return out;
  }
};

TEST_F(LoopListSource, ARowCountAndAFillFunctionReplaceTheIcons) {
  kel::test::RunLua(env, "list:SetDataSource(2, fill)");
  frame();
  EXPECT_EQ(l->Items().size(), 7u);
  EXPECT_EQ(l->DataCount(), 2);
  // Rows without data are hidden: a short shop list shows no template rows.
  EXPECT_EQ(shown(), (std::vector<std::string>{"Potion 0 @0", "Potion 1 @1", "-", "-", "-", "-", "-"}));
  EXPECT_FLOAT_EQ(content->rect().height, 200);
  // A longer list, set after the set-up, fills every row at once.
  kel::test::RunLua(env, "list:SetDataSource(12, fill)");
  EXPECT_EQ(shown()[6], "Potion 6 @6");
  EXPECT_FLOAT_EQ(content->rect().height, 1200);
  scroll->set_verticalNormalizedPosition(0);
  frame();
  EXPECT_EQ(sorted(ids(*l)), (std::vector<int>{5, 6, 7, 8, 9, 10, 11}));
  EXPECT_EQ(shown()[4], "Potion 11 @11");
  // The data changed in place: Refresh fills the rows in view again.
  kel::test::RunLua(env, "names[11] = 'Elixir'; list:Refresh()");
  EXPECT_EQ(shown()[4], "Elixir @11");
  // Shrunk to 6: the view can only go down to 1 .. 5, and the rows for 6 and 7 hide.
  kel::test::RunLua(env, "list:SetDataSource(6, fill)");
  frame();
  const std::vector<std::string> rows = shown();
  EXPECT_FLOAT_EQ(content->anchoredPosition().y, 100);
  EXPECT_EQ(sorted(ids(*l)), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "-"), 2) << ::testing::PrintToString(rows);
}

TEST_F(LoopListSource, AFailingFillIsReportedAndTheOtherRowsAreStillFilled) {
  engine::LogCapture log;
  kel::test::RunLua(env, R"lua(
    list:SetDataSource(7, function(item, index)
      if index == 3 then error("no price for row 3") end
      item.Des.text = "ok " .. index
    end)
  )lua");
  frame();
  EXPECT_TRUE(log.contains("no price for row 3")) << log.text();
  EXPECT_EQ(shown()[6], "ok 6");
  EXPECT_EQ(kel::test::LuaError(env, "list:SetDataSource(-1, fill)").find("row count") != std::string::npos, true);
  EXPECT_NE(kel::test::LuaError(env, "list:SetDataSource(3)"), "");
  EXPECT_NE(kel::test::LuaError(env, "list:GetItem(7)").find("outside"), std::string::npos);
}

TEST_F(LoopListSource, ScriptsReadTheListItsRowsAndModels) {
  frame();
  kel::test::RunLua(env, R"lua(
    assert(list.ItemCount == 7 and list.DataCount == 3 and list.ItemHeight == 100)
    local row = list:GetItem(2)
    assert(row.Id == 2 and row.Des.text == "icon02" and row.Icon.sprite ~= nil)
    assert(row.Rect.anchoredPosition.y == -200)
    local m = list:GetData(1)
    assert(m.Describe == "icon01" and m.Icon ~= nil and not m.IsEmpty)
    assert(list:GetData(3).IsEmpty and list:GetData(3).Describe == nil)
    assert(row.Model.Describe == "icon02")
    list.OffsetY = 4
    assert(list.OffsetY == 4)
  )lua");
}

}  // namespace
