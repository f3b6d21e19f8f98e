// The value forms data files may use for each field kind, and the ones they may not.
#include "engine/content/field_codec.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/base/logger.h"
#include "engine/test_components.h"

namespace {

using testcomp::PanelType;

// Has one field for each kind of value the codec reads. The starting values, mostly 9, differ from
// what the accepted rows write, so a field that was left alone can be told from one that was set,
// and a half-applied value shows up.
struct Sample {
  engine::Vector2 v2{9, 9};
  engine::Vector3 v3{9, 9, 9};
  engine::Rect rect{9, 9, 9, 9};
  engine::Color color{0.5f, 0.5f, 0.5f, 0.5f};
  engine::Color32 c32{9, 9, 9, 9};
  float f = 9;
  int i = 9;
  uint8_t u8 = 9;
  bool b = false;
  PanelType e = PanelType::Normal;
  // The table is built on the first call and shared by every later one. It ties each JSON key to a
  // member, so a member without an entry here would be neither read nor written.
  static const engine::FieldTable<Sample>& JsonFields() {
    static const auto table = [] {
      engine::FieldTable<Sample> t;
      t.field("v2", &Sample::v2).field("v3", &Sample::v3).field("rect", &Sample::rect).field("color", &Sample::color);
      t.field("c32", &Sample::c32).field("f", &Sample::f).field("i", &Sample::i).field("u8", &Sample::u8);
      t.field("b", &Sample::b).field("e", &Sample::e);
      return t;
    }();
    return table;
  }
};

struct Case {
  const char* json;
  bool ok;
  // Checked for refused rows too, where it confirms that the old value is still there.
  std::function<bool(const Sample&)> holds;
};

TEST(FieldCodec, AcceptedFormsAndRefusedOnes) {
  using engine::Vector2, engine::Vector3, engine::Rect, engine::Color, engine::Color32;
  // An array gives the whole value, an object only the members it names: {"y": 5} on (9, 9) leaves
  // x and gives (9, 5). Two numbers are enough for a Vector3, whose z then becomes 0 and does not
  // keep its 9. For whole numbers the value counts, not the spelling: 4.0 is read as 4, while 4.5
  // is refused and not rounded.
  const Case cases[] = {
      {R"({"v2": [1, 2]})", true, [](const Sample& s) { return s.v2 == Vector2(1, 2); }},
      {R"({"v2": {"y": 5}})", true, [](const Sample& s) { return s.v2 == Vector2(9, 5); }},
      {R"({"v2": [1]})", false, [](const Sample& s) { return s.v2 == Vector2(9, 9); }},
      {R"({"v2": [1, "2"]})", false, [](const Sample& s) { return s.v2 == Vector2(9, 9); }},
      {R"({"v3": [1, 2]})", true, [](const Sample& s) { return s.v3 == Vector3(1, 2, 0); }},
      {R"({"v3": {"z": 3}})", true, [](const Sample& s) { return s.v3 == Vector3(9, 9, 3); }},
      {R"({"v3": {"w": 3}})", false, [](const Sample& s) { return s.v3 == Vector3(9, 9, 9); }},
      {R"({"rect": [0, 1, 20, 10]})", true,
       [](const Sample& s) {
         return s.rect == Rect{0, 1, 20, 10};
       }},
      {R"({"rect": {"width": 4}})", true,
       [](const Sample& s) {
         return s.rect == Rect{9, 9, 4, 9};
       }},
      {R"({"color": [1, 0, 0]})", true,
       [](const Sample& s) {
         // Alpha left out of an array becomes 1; it does not keep the 0.5 from before.
         return s.color == Color{1, 0, 0, 1};
       }},
      {R"({"color": "#00FF00"})", true,
       [](const Sample& s) {
         return s.color == Color{0, 1, 0, 1};
       }},
      {R"({"color": "#00FF0"})", false, [](const Sample& s) { return s.color.r == 0.5f; }},
      {R"({"c32": "#0A0B0C80"})", true,
       [](const Sample& s) {
         // Two hex digits per channel: 0A, 0B, 0C and 80 are 10, 11, 12 and 128.
         return s.c32 == Color32{10, 11, 12, 128};
       }},
      {R"({"c32": [255, 0, 0]})", true,
       [](const Sample& s) {
         // Channels run from 0 to 255 here, so the alpha that was left out is 255 where Color has
         // 1.
         return s.c32 == Color32{255, 0, 0, 255};
       }},
      {R"({"c32": [256, 0, 0]})", false,
       [](const Sample& s) {
         // Only red is out of range, yet green and blue stay 9 as well: a refused value changes no
         // part of the field.
         return s.c32 == Color32{9, 9, 9, 9};
       }},
      {R"({"f": 3})", true, [](const Sample& s) { return s.f == 3.0f; }},
      {R"({"f": "3"})", false, [](const Sample& s) { return s.f == 9.0f; }},
      // Numbers a float cannot hold would become infinity, and be written back as null.
      {R"({"f": 1e39})", false, [](const Sample& s) { return s.f == 9.0f; }},
      {R"({"f": -3.5e38})", false, [](const Sample& s) { return s.f == 9.0f; }},
      {R"({"f": 3e10})", true, [](const Sample& s) { return s.f == 3e10f; }},
      {R"({"v2": [1e39, 0]})", false, [](const Sample& s) { return s.v2 == Vector2(9, 9); }},
      {R"({"rect": {"height": -1e300}})", false,
       [](const Sample& s) {
         return s.rect == Rect{9, 9, 9, 9};
       }},
      {R"({"i": -7})", true, [](const Sample& s) { return s.i == -7; }},
      {R"({"i": 4.0})", true, [](const Sample& s) { return s.i == 4; }},
      {R"({"i": 4.5})", false, [](const Sample& s) { return s.i == 9; }},
      {R"({"u8": 255})", true, [](const Sample& s) { return s.u8 == 255; }},
      {R"({"u8": -1})", false, [](const Sample& s) { return s.u8 == 9; }},
      {R"({"b": true})", true, [](const Sample& s) { return s.b; }},
      {R"({"b": 1})", false, [](const Sample& s) { return !s.b; }},
      {R"({"e": "Fixed"})", true, [](const Sample& s) { return s.e == PanelType::Fixed; }},
      {R"({"e": 2})", true, [](const Sample& s) { return s.e == PanelType::Modal; }},
      {R"({"e": 40})", true,
       [](const Sample& s) { return static_cast<int>(s.e) == 40; }},  // data may hold unnamed values
      {R"({"e": "fixed"})", false, [](const Sample& s) { return s.e == PanelType::Normal; }},
      {R"({"e": true})", false, [](const Sample& s) { return s.e == PanelType::Normal; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    // Made anew for each row, so a failure prints only the messages of its own row.
    engine::LogCapture log;
    Sample s;
    engine::ReadContext ctx("sample.json");
    // A refused value does not throw: read returns false and the context counts an error, and the
    // two must agree.
    const bool ok = Sample::JsonFields().read(engine::Json::parse(c.json), s, ctx);
    EXPECT_EQ(ok, c.ok) << log.text();
    EXPECT_EQ(ctx.error_count() > 0, !c.ok);
    EXPECT_TRUE(c.holds(s));
  }
}

TEST(FieldCodec, WrittenValuesReadBackTheSame) {
  Sample s;
  // 0.1f is not exactly 0.1; widened to a double it would print as 0.10000000149011612. The writer
  // must give the short text that still reads back as the same float.
  s.v2 = {0.1f, -2};
  s.color = {0.25f, 1, 0, 0.3f};
  // Small enough to be lost if numbers were written with a fixed six decimals.
  s.f = 1e-7f;
  s.e = PanelType::Fixed;
  engine::WriteContext w("sample.json");
  engine::Json j = engine::Json::object();
  Sample::JsonFields().write(s, j, w);
  EXPECT_EQ(j["v2"].dump(), "[0.1,-2]");  // short forms: the file reads as it was meant
  // Enums are written by name where there is one, though a number can be read as well.
  EXPECT_EQ(j["e"], "Fixed");
  // Starts from the defaults, which differ from all four values set above, so equality below
  // proves that they were read.
  Sample back;
  engine::ReadContext r("sample.json");
  ASSERT_TRUE(Sample::JsonFields().read(j, back, r));
  EXPECT_EQ(back.v2, s.v2);
  EXPECT_EQ(back.color, s.color);
  EXPECT_EQ(back.f, s.f);
  EXPECT_EQ(back.e, s.e);
}

TEST(ComponentRegistry, ClashingRegistrationsAreProgrammingErrors) {
  // A local registry, so the clashes below leave nothing behind for other tests.
  engine::ComponentRegistry r;
  r.add<testcomp::Marker>("Test.Marker");
  EXPECT_NO_THROW(r.add<testcomp::Marker>("Test.Marker"));  // a register_* function called twice
  // Name and type must match one to one: first a taken name is tried with another type, then a
  // registered type under a second name.
  EXPECT_THROW(r.add<testcomp::Stray>("Test.Marker"), std::logic_error);
  EXPECT_THROW(r.add<testcomp::Marker>("Test.Other"), std::logic_error);
  // Neither the repeated call nor the two refused ones added an entry.
  EXPECT_EQ(r.size(), 1u);
  EXPECT_THROW(
      r.add<testcomp::Panel>("Test.Panel").field("x", &testcomp::Panel::m_Order).field("x", &testcomp::Panel::m_Order),
      std::logic_error);
}

}  // namespace
