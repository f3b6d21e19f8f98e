// Motion files and object packs: the address rule, the check every motion buffer passes, the
// keyed object lookup.
#include <gtest/gtest.h>

#include "ascii/ascii_object_pack.h"
#include "ascii/motion_pro_helper.h"
#include "support/motion_fixtures.h"

using namespace kel::test;

// The prefix must be complete, in lower case and at the very start of the name: "k4_entranc" is
// one letter short and "x_k4_entrance" has it too late, so both stay under ascii/b_motions. The
// bare prefix with nothing after it already counts.
TEST(MotionProHelper, PathFollowsTheEntrancePrefixExactly) {
  struct Case {
    const char* name;
    const char* path;
  } const cases[] = {
      {"playerAtk", "ascii/b_motions/playerAtk.bytes"},
      {"k4_entrance", "entrance/assets/k4_entrance.bytes"},
      {"k4_entrance_logo", "entrance/assets/k4_entrance_logo.bytes"},
      {"K4_Entrance_logo", "ascii/b_motions/K4_Entrance_logo.bytes"},
      {"k4_entranc", "ascii/b_motions/k4_entranc.bytes"},
      {"x_k4_entrance", "ascii/b_motions/x_k4_entrance.bytes"},
  };
  for (const auto& c : cases) EXPECT_EQ(MotionProHelper::PathOf(c.name), c.path) << c.name;
}

TEST(MotionProHelper, ReadsABuiltMotion) {
  ClipSpec idle = NumberedClip("Idle", 3);
  idle.length = 7;  // stored, never trusted: the frames count
  const MotionProRef motion = MakeMotion({idle, NumberedClip("Atk", 1)});
  ASSERT_TRUE(motion);
  ASSERT_EQ(motion->clips()->size(), 2u);
  EXPECT_EQ(motion->clips()->Get(0)->name()->str(), "Idle");
  EXPECT_EQ(motion->clips()->Get(0)->length(), 7);
  EXPECT_EQ(motion->clips()->Get(0)->frames()->size(), 3u);
}

// The loop stops one byte short of the full size, because the whole buffer has just passed the
// check. Each cut shortens only the span, not the vector behind it, so the result depends on the
// length passed in. FromBytes must give an empty reference for the same inputs.
TEST(MotionProHelper, EveryTruncationOfAMotionFailsTheCheck) {
  FrameSpec f;
  f.event = R"({"action":0})";
  f.elements = std::vector<ElementSpec>{{1, 2, 'x', ColorUnits("12AB34")}, {0, 0, 9619, ColorUnits("FFFFFF")}};
  const std::vector<uint8_t> bytes = BuildMotionBytes({{"Idle", {f, f}, std::nullopt}, NumberedClip("Atk", 2)});
  ASSERT_TRUE(MotionProHelper::Verify(bytes));
  for (size_t n = 0; n < bytes.size(); ++n) {
    EXPECT_FALSE(MotionProHelper::Verify(std::span(bytes.data(), n))) << "first " << n << " bytes";
    EXPECT_FALSE(MotionProHelper::FromBytes(std::span(bytes.data(), n))) << "first " << n << " bytes";
  }
}

TEST(MotionProHelper, CorruptOffsetsAndLengthsFailTheCheck) {
  const std::vector<uint8_t> good = BuildMotionBytes({NumberedClip("Idle", 2)});
  // Copies the good buffer and overwrites four bytes at the given position, lowest byte first, as
  // FlatBuffers stores its numbers: 1000 (0x3E8) becomes E8 03 00 00. The position must leave room
  // for all four bytes.
  auto with = [&](size_t at, uint32_t value) {
    std::vector<uint8_t> b = good;
    for (int k = 0; k < 4; ++k) b[at + k] = static_cast<uint8_t>(value >> (8 * k));
    return b;
  };
  // The root offset pointing past the end, at itself, and a string/vector length made huge.
  EXPECT_FALSE(MotionProHelper::Verify(with(0, static_cast<uint32_t>(good.size()) + 8)));
  EXPECT_FALSE(MotionProHelper::Verify(with(0, 0)));
  const MotionProRef motion = MotionProHelper::FromBytes(good);
  ASSERT_TRUE(motion);
  const auto* name = motion->clips()->Get(0)->name();
  // A FlatBuffers string or vector pointer addresses its length word, so its distance from the
  // start of the buffer is the position to overwrite.
  const size_t name_length_at = reinterpret_cast<const uint8_t*>(name) - motion.bytes()->data();
  EXPECT_FALSE(MotionProHelper::Verify(with(name_length_at, 0x7FFFFFF0u)));
  const auto* clips = motion->clips();
  const size_t clips_length_at = reinterpret_cast<const uint8_t*>(clips) - motion.bytes()->data();
  // The vector really holds one clip; a count of 1000 claims 4000 bytes of offsets.
  EXPECT_FALSE(MotionProHelper::Verify(with(clips_length_at, 1000)));
  // Not a motion at all.
  const std::string text = "this is not a motion file at all";
  EXPECT_FALSE(MotionProHelper::Verify({reinterpret_cast<const uint8_t*>(text.data()), text.size()}));
  EXPECT_FALSE(MotionProHelper::Verify({}));
}

TEST(MotionProHelper, AViewKeepsItsBytesAlive) {
  MotionProRef motion = MakeMotion({NumberedClip("Idle", 1)});
  // The child has to be taken before the reset, since reaching the clip goes through the motion.
  ClipProRef clip = motion.child(motion->clips()->Get(0));
  motion.reset();
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->name()->str(), "Idle");  // still readable: the clip holds the bytes
}

namespace {

// Each object's pivot_x is ten times its id, so a lookup can be checked against its key. Without
// objects the offset stays null and the field is left out; an empty id list still writes a vector,
// of length zero.
std::vector<uint8_t> BuildPack(const std::vector<int32_t>& ids, bool with_objects = true) {
  flatbuffers::FlatBufferBuilder fbb;
  flatbuffers::Offset<flatbuffers::Vector<flatbuffers::Offset<ascii::data::ASCIIObject>>> objects;
  if (with_objects) {
    std::vector<flatbuffers::Offset<ascii::data::ASCIIObject>> list;
    for (int32_t id : ids) list.push_back(ascii::data::CreateASCIIObject(fbb, id, id * 10, 0));
    // Sorts by key, which the binary search in the lookup relies on.
    objects = ascii::data::CreateSortedVectorOfASCIIObject(fbb, list);
  }
  ascii::data::FinishASCIIObjectPackBuffer(fbb, ascii::data::CreateASCIIObjectPack(fbb, objects));
  // Copied out because the builder frees its buffer on return.
  return {fbb.GetBufferPointer(), fbb.GetBufferPointer() + fbb.GetSize()};
}

}  // namespace

TEST(ObjectsByKey, FindsFirstLastAndMiddleOfASortedPack) {
  const auto bytes = BuildPack({40, -5, 7, 1000, 12});  // sorted when built
  ASSERT_TRUE(kel::ascii::VerifyObjectPack(bytes.data(), bytes.size()));
  const auto* pack = ascii::data::GetASCIIObjectPack(bytes.data());
  EXPECT_EQ(pack->objects()->Get(0)->id(), -5);
  for (int32_t id : {-5, 7, 12, 40, 1000}) {
    const auto* found = ascii::data::ObjectsByKey(*pack, id);
    ASSERT_NE(found, nullptr) << id;
    EXPECT_EQ(found->pivot_x(), id * 10);
  }
  // Absent keys on every side: below the lowest, in the gaps between neighbours, and above the
  // highest.
  for (int32_t id : {-6, 0, 8, 41, 1001}) EXPECT_EQ(ascii::data::ObjectsByKey(*pack, id), nullptr) << id;
}

// Covers both kinds of nothing: a null vector, then a present one with no entries.
TEST(ObjectsByKey, APackWithoutObjectsFindsNothing) {
  const auto bytes = BuildPack({}, /*with_objects=*/false);
  const auto* pack = ascii::data::GetASCIIObjectPack(bytes.data());
  EXPECT_EQ(pack->objects(), nullptr);
  EXPECT_EQ(ascii::data::ObjectsByKey(*pack, 0), nullptr);
  const auto empty = BuildPack({});
  EXPECT_EQ(ascii::data::ObjectsByKey(*ascii::data::GetASCIIObjectPack(empty.data()), 0), nullptr);
}
