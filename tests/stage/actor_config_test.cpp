// Actor tables: the game's reader names over buffers built with both the generated builders and
// the field-by-field ones (same bytes), keyed lookup at the ends and between ids, an actor
// without Scale, size-prefixed buffers, and buffers the verifier turns away.
#include "stage/actor_config.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

namespace cfg = KELGame::Config;

// The other fields are derived from the id, so expected values can be worked out: id 7 gives Hp 70
// and IntArray {7, 14}.
struct ActorSpec {
  int32_t id;
  const char* name;
  bool withScale;
};

// Actors given out of order; the table sorts them by id.
const ActorSpec kActors[] = {{30, "golem", true}, {-4, "rat", false}, {7, "slime", true}, {1000, "dragon", false}};

// Builds the table with the one-call helpers. The result is a plain or a size-prefixed buffer,
// depending on the flag.
std::vector<uint8_t> BuildWithGenerated(bool sizePrefixed) {
  flatbuffers::FlatBufferBuilder fbb;
  std::vector<flatbuffers::Offset<cfg::Actor>> actors;
  for (const auto& a : kActors) {
    const std::vector<int32_t> ints = {a.id, 2 * a.id};
    const std::vector<float> floats = {0.5f};
    const std::vector<cfg::Vec3> vecs = {cfg::Vec3(1, 2, 3), cfg::Vec3(4, 5, 6)};
    const cfg::Vec3 scale(1.5f, 2, 2.5f);
    // A null scale leaves the field out of the table altogether, which readers see as absent and
    // not as a zero vector.
    actors.push_back(cfg::CreateActorDirect(fbb, a.id, a.name, a.withScale ? &scale : nullptr, a.id * 10, 0.25f, &ints,
                                            &floats, &vecs));
  }
  // Sorting by key is required, not cosmetic: DatasByKey does a binary search and would miss
  // actors in an unsorted vector.
  auto root = cfg::CreateActorConfig(fbb, cfg::CreateSortedVectorOfActor(fbb, actors));
  if (sizePrefixed) {
    cfg::FinishSizePrefixedActorConfigBuffer(fbb, root);
  } else {
    cfg::FinishActorConfigBuffer(fbb, root);
  }
  // The builder owns its memory and frees it on return, so the finished bytes are copied out.
  return {fbb.GetBufferPointer(), fbb.GetBufferPointer() + fbb.GetSize()};
}

// The same table through StartActor / Add* / EndActor, in the generated builder's field order.
std::vector<uint8_t> BuildFieldByField() {
  flatbuffers::FlatBufferBuilder fbb;
  std::vector<flatbuffers::Offset<cfg::Actor>> actors;
  for (const auto& a : kActors) {
    const int32_t ints[] = {a.id, 2 * a.id};
    const float floats[] = {0.5f};
    // Strings and vectors must be complete before StartActor, because FlatBuffers does not allow
    // another object to be built inside an open table. Their order also settles where they lie in
    // the buffer, which the byte comparison depends on.
    auto name = fbb.CreateString(a.name);
    auto intVector = cfg::CreateIntArrayVector(fbb, ints);
    auto floatVector = cfg::CreateFloatArrayVector(fbb, floats);
    // The count given here must match the number of pushes and the count passed to
    // EndVec3ArrayVector.
    cfg::StartVec3ArrayVector(fbb, 2);
    cfg::PushVec3(fbb, cfg::CreateVec3(4, 5, 6));  // the buffer grows downwards: last first
    cfg::PushVec3(fbb, cfg::CreateVec3(1, 2, 3));
    auto vecVector = cfg::EndVec3ArrayVector(fbb, 2);
    const auto start = cfg::StartActor(fbb);
    cfg::AddVec3Array(fbb, vecVector);
    cfg::AddFloatArray(fbb, floatVector);
    cfg::AddIntArray(fbb, intVector);
    cfg::AddRate(fbb, 0.25f);
    cfg::AddHp(fbb, a.id * 10);
    // Scale is a struct stored inline in the table, so unlike the name and the vectors it is added
    // directly while the table is open.
    if (a.withScale) cfg::AddScale(fbb, cfg::CreateVec3(1.5f, 2, 2.5f));
    cfg::AddName(fbb, name);
    cfg::AddID(fbb, a.id);
    actors.push_back(cfg::EndActor(fbb, start));
  }
  cfg::FinishActorConfigBuffer(fbb, cfg::CreateActorConfig(fbb, cfg::CreateSortedVectorOfActor(fbb, actors)));
  return {fbb.GetBufferPointer(), fbb.GetBufferPointer() + fbb.GetSize()};
}

TEST(ActorConfig, ReadsWhatTheBuildersWrote) {
  const auto bytes = BuildWithGenerated(false);
  // Since both builders give identical bytes, the reads below hold for either of them.
  EXPECT_EQ(BuildFieldByField(), bytes);
  const cfg::ActorConfig* config = cfg::GetRootAsActorConfig(bytes.data(), bytes.size());
  ASSERT_NE(config, nullptr);
  ASSERT_EQ(cfg::DatasLength(*config), 4);
  const int32_t sorted[] = {-4, 7, 30, 1000};
  for (int32_t j = 0; j < 4; ++j) EXPECT_EQ(cfg::Datas(*config, j)->id(), sorted[j]);
  // An index outside 0 to 3 gives null on both sides, so a loop that runs too far gets no stray
  // actor.
  EXPECT_EQ(cfg::Datas(*config, 4), nullptr);
  EXPECT_EQ(cfg::Datas(*config, -1), nullptr);

  const cfg::Actor& slime = *cfg::DatasByKey(*config, 7);
  EXPECT_EQ(slime.name()->str(), "slime");
  ASSERT_NE(slime.scale(), nullptr);
  EXPECT_EQ(slime.scale()->x(), 1.5f);
  EXPECT_EQ(slime.scale()->z(), 2.5f);
  EXPECT_EQ(slime.hp(), 70);
  EXPECT_EQ(slime.rate(), 0.25f);
  EXPECT_EQ(cfg::IntArrayLength(slime), 2);
  EXPECT_EQ(cfg::IntArray(slime, 1), 14);
  // Past the end a number reads as 0, which looks like a real value; only IntArrayLength tells
  // them apart. The struct vector below returns null instead.
  EXPECT_EQ(cfg::IntArray(slime, 2), 0);
  EXPECT_EQ(cfg::FloatArrayLength(slime), 1);
  EXPECT_EQ(cfg::FloatArray(slime, 0), 0.5f);
  ASSERT_EQ(cfg::Vec3ArrayLength(slime), 2);
  EXPECT_EQ(cfg::Vec3Array(slime, 1)->y(), 5.0f);
  EXPECT_EQ(cfg::Vec3Array(slime, 2), nullptr);
  EXPECT_EQ(cfg::GetIntArrayArray(slime), (std::vector<int32_t>{7, 14}));
  EXPECT_EQ(cfg::GetFloatArrayArray(slime), (std::vector<float>{0.5f}));
  const auto name = cfg::GetNameBytes(slime);
  EXPECT_EQ(std::string(name.begin(), name.end()), "slime");
  // The byte views cover the raw elements: two 32-bit integers make 8 bytes, and one float makes
  // 4.
  EXPECT_EQ(cfg::GetIntArrayBytes(slime).size(), 8u);
  int32_t first = 0;
  // Copying with memcpy avoids reading an integer through a byte pointer, which alignment and
  // aliasing rules may forbid.
  std::memcpy(&first, cfg::GetIntArrayBytes(slime).data(), 4);
  EXPECT_EQ(first, 7);
  EXPECT_EQ(cfg::GetFloatArrayBytes(slime).size(), 4u);
}

// Rat was built without Scale and golem with it, so both outcomes are read from the same table.
TEST(ActorConfig, AnActorWithoutScaleReadsNone) {
  const auto bytes = BuildWithGenerated(false);
  const cfg::ActorConfig* config = cfg::GetRootAsActorConfig(bytes.data(), bytes.size());
  ASSERT_NE(config, nullptr);
  const cfg::Actor* rat = cfg::DatasByKey(*config, -4);
  ASSERT_NE(rat, nullptr);
  EXPECT_EQ(rat->scale(), nullptr);
  EXPECT_NE(cfg::DatasByKey(*config, 30)->scale(), nullptr);
}

TEST(ActorConfig, KeyedLookupAtTheEndsAndBetween) {
  const auto bytes = BuildWithGenerated(false);
  const cfg::ActorConfig& config = *cfg::GetRootAsActorConfig(bytes.data(), bytes.size());
  // The sorted ids are -4, 7, 30 and 1000. The misses lie just outside both ends (-5, 1001) and in
  // the gaps (0, 8, 29), where a binary search could wrongly settle on a neighbour.
  const struct {
    int32_t id;
    const char* name;  // nullptr: none
  } cases[] = {{-4, "rat"},   {1000, "dragon"}, {7, "slime"}, {30, "golem"}, {8, nullptr},
               {-5, nullptr}, {1001, nullptr},  {0, nullptr}, {29, nullptr}};
  for (const auto& c : cases) {
    const cfg::Actor* a = cfg::DatasByKey(config, c.id);
    if (!c.name) {
      EXPECT_EQ(a, nullptr) << c.id;
    } else {
      ASSERT_NE(a, nullptr) << c.id;
      EXPECT_EQ(a->name()->str(), c.name);
    }
  }
  // A table without Datas: nothing to find, length 0.
  flatbuffers::FlatBufferBuilder fbb;
  cfg::FinishActorConfigBuffer(fbb, cfg::CreateActorConfig(fbb));
  const auto* empty = cfg::GetRootAsActorConfig(fbb.GetBufferPointer(), fbb.GetSize());
  // Leaving Datas out still makes a valid buffer, so the root is not null and the accessors must
  // cope with the absent vector.
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(cfg::DatasLength(*empty), 0);
  EXPECT_EQ(cfg::DatasByKey(*empty, 7), nullptr);
}

// A size-prefixed buffer starts with its length, where the plain entry expects the root offset.
// The two entries are therefore not interchangeable, and the caller must know which form it holds.
TEST(ActorConfig, SizePrefixedBuffersHaveTheirOwnEntry) {
  const auto prefixed = BuildWithGenerated(true);
  EXPECT_EQ(cfg::GetRootAsActorConfig(prefixed.data(), prefixed.size()), nullptr);
  const auto* config = cfg::GetSizePrefixedRootAsActorConfig(prefixed.data(), prefixed.size());
  ASSERT_NE(config, nullptr);
  EXPECT_EQ(cfg::DatasByKey(*config, 1000)->hp(), 10000);
}

TEST(ActorConfig, TheVerifierTurnsAwayDamagedBuffers) {
  const auto bytes = BuildWithGenerated(false);
  std::vector<uint8_t> pointing_out = bytes;
  pointing_out[0] = 0xF0;  // the root offset points past the end
  std::vector<uint8_t> bad_string = bytes;
  // The last actor's name length made huge: find "dragon" and overwrite the length before it.
  const std::string dragon = "dragon";
  // FlatBuffers stores a string's 32-bit length directly before its characters, so the four bytes
  // ahead of the match are that length. Filled with 0x7F they read 2139062143, far more than the
  // buffer holds.
  auto it = std::search(bad_string.begin(), bad_string.end(), dragon.begin(), dragon.end());
  ASSERT_NE(it, bad_string.end());
  std::fill(it - 4, it, 0x7F);
  // Besides the two altered buffers: no bytes at all, fewer than one offset needs, a root offset
  // of zero, and a good table cut in half.
  const std::vector<std::vector<uint8_t>> cases = {
      {},           {1, 2},
      {0, 0, 0, 0}, pointing_out,
      bad_string,   std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2)),
  };
  for (const auto& c : cases) {
    // Both entries must refuse every case. For the empty vector data() may be null, so they also
    // have to accept a null pointer with size 0.
    EXPECT_EQ(cfg::GetRootAsActorConfig(c.data(), c.size()), nullptr) << c.size();
    EXPECT_EQ(cfg::GetSizePrefixedRootAsActorConfig(c.data(), c.size()), nullptr) << c.size();
  }
}

}  // namespace
