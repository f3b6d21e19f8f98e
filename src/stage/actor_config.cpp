/*
 * Reads actor tables straight out of a FlatBuffers buffer and builds new ones through a
 * FlatBufferBuilder. Reading starts at one of the two root functions, which verify the bytes; the
 * accessors then follow offsets inside that same buffer, so the pointers and spans they return
 * last only as long as it does. Building runs the other way: vectors and strings first, then each
 * actor's fields between StartActor and EndActor, then the vector of actors. DatasByKey depends on
 * that last vector being in ascending id order.
 */
#include "stage/actor_config.h"

namespace KELGame::Config {

namespace {

// The lower bound leaves room for the offset that is read first; the upper one keeps to the size
// limit that the verifier asserts in its constructor.
bool Plausible(size_t size) { return size >= sizeof(flatbuffers::uoffset_t) && size < FLATBUFFERS_MAX_BUFFER_SIZE; }

// A view into the buffer, not a copy: an int vector of 3 elements gives 12 bytes, in the buffer's
// little-endian order. For a string the terminating zero is not counted.
template <class V>
std::span<const uint8_t> BytesOf(const V* v) {
  if (!v) return {};
  return {reinterpret_cast<const uint8_t*>(v->data()), v->size() * sizeof(*v->data())};
}

// The sign is tested before the cast, since -1 as an unsigned offset would become a huge index. An
// absent vector has no valid index.
template <class T>
bool Inside(const flatbuffers::Vector<T>* v, int32_t j) {
  return v && j >= 0 && static_cast<flatbuffers::uoffset_t>(j) < v->size();
}

}  // namespace

// The size test has to come before the verifier is constructed, and the root is taken only once
// verification has passed. The result points into `data`, which the caller must keep alive.
const ActorConfig* GetRootAsActorConfig(const uint8_t* data, size_t size) {
  if (!data || !Plausible(size)) return nullptr;
  flatbuffers::Verifier verifier(data, size);
  return VerifyActorConfigBuffer(verifier) ? GetActorConfig(data) : nullptr;
}

// Here `size` counts the prefix as well as the table behind it.
const ActorConfig* GetSizePrefixedRootAsActorConfig(const uint8_t* data, size_t size) {
  if (!data || !Plausible(size)) return nullptr;
  flatbuffers::Verifier verifier(data, size);
  return VerifySizePrefixedActorConfigBuffer(verifier) ? GetSizePrefixedActorConfig(data) : nullptr;
}

int32_t DatasLength(const ActorConfig& config) {
  return config.datas() ? static_cast<int32_t>(config.datas()->size()) : 0;
}

const Actor* Datas(const ActorConfig& config, int32_t j) {
  return Inside(config.datas(), j) ? config.datas()->Get(static_cast<flatbuffers::uoffset_t>(j)) : nullptr;
}

// Halves the range [start, start + span) until it is empty. With ids 2, 5, 9 and a search for 9,
// the first probe is index 1 (5, too low), so start becomes 2 and span 1, and the next probe finds
// 9. A search for 3 narrows to index 0, then to an empty span, and gives nullptr. If an id occurs
// twice, whichever is probed first is returned.
const Actor* DatasByKey(const ActorConfig& config, int32_t id) {
  const auto* datas = config.datas();
  if (!datas) return nullptr;
  flatbuffers::uoffset_t start = 0;
  flatbuffers::uoffset_t span = datas->size();
  while (span != 0) {
    const flatbuffers::uoffset_t middle = span / 2;
    const Actor* candidate = datas->Get(start + middle);
    if (candidate->id() > id) {
      span = middle;
    } else if (candidate->id() < id) {
      // Skips the probed element too; without the + 1 a span of 1 would never shrink and the loop
      // would not end.
      start += middle + 1;
      span -= middle + 1;
    } else {
      return candidate;
    }
  }
  return nullptr;
}

int32_t IntArrayLength(const Actor& a) { return a.int_array() ? static_cast<int32_t>(a.int_array()->size()) : 0; }
int32_t FloatArrayLength(const Actor& a) { return a.float_array() ? static_cast<int32_t>(a.float_array()->size()) : 0; }
int32_t Vec3ArrayLength(const Actor& a) { return a.vec3_array() ? static_cast<int32_t>(a.vec3_array()->size()) : 0; }
// A stored 0 and an index outside the vector both give 0; IntArrayLength tells them apart.
int32_t IntArray(const Actor& a, int32_t j) {
  return Inside(a.int_array(), j) ? a.int_array()->Get(static_cast<flatbuffers::uoffset_t>(j)) : 0;
}
float FloatArray(const Actor& a, int32_t j) {
  return Inside(a.float_array(), j) ? a.float_array()->Get(static_cast<flatbuffers::uoffset_t>(j)) : 0.0f;
}
const Vec3* Vec3Array(const Actor& a, int32_t j) {
  return Inside(a.vec3_array(), j) ? a.vec3_array()->Get(static_cast<flatbuffers::uoffset_t>(j)) : nullptr;
}
std::span<const uint8_t> GetNameBytes(const Actor& a) { return BytesOf(a.name()); }
std::span<const uint8_t> GetIntArrayBytes(const Actor& a) { return BytesOf(a.int_array()); }
std::span<const uint8_t> GetFloatArrayBytes(const Actor& a) { return BytesOf(a.float_array()); }
// The iterators convert each element to the host's byte order, unlike the raw bytes above, and the
// copy outlives the buffer.
std::vector<int32_t> GetIntArrayArray(const Actor& a) {
  return a.int_array() ? std::vector<int32_t>(a.int_array()->begin(), a.int_array()->end()) : std::vector<int32_t>{};
}
std::vector<float> GetFloatArrayArray(const Actor& a) {
  return a.float_array() ? std::vector<float>(a.float_array()->begin(), a.float_array()->end()) : std::vector<float>{};
}

flatbuffers::uoffset_t StartActor(flatbuffers::FlatBufferBuilder& b) { return b.StartTable(); }
// A value equal to the default given as the last argument is left out of the table unless the
// builder forces defaults; readers then get the same 0 back.
void AddID(flatbuffers::FlatBufferBuilder& b, int32_t id) { b.AddElement<int32_t>(Actor::VT_ID, id, 0); }
void AddName(flatbuffers::FlatBufferBuilder& b, flatbuffers::Offset<flatbuffers::String> name) {
  b.AddOffset(Actor::VT_NAME, name);
}
void AddScale(flatbuffers::FlatBufferBuilder& b, const Vec3& scale) { b.AddStruct(Actor::VT_SCALE, &scale); }
void AddHp(flatbuffers::FlatBufferBuilder& b, int32_t hp) { b.AddElement<int32_t>(Actor::VT_HP, hp, 0); }
void AddRate(flatbuffers::FlatBufferBuilder& b, float rate) { b.AddElement<float>(Actor::VT_RATE, rate, 0.0f); }
void AddIntArray(flatbuffers::FlatBufferBuilder& b, flatbuffers::Offset<flatbuffers::Vector<int32_t>> v) {
  b.AddOffset(Actor::VT_INT_ARRAY, v);
}
void AddFloatArray(flatbuffers::FlatBufferBuilder& b, flatbuffers::Offset<flatbuffers::Vector<float>> v) {
  b.AddOffset(Actor::VT_FLOAT_ARRAY, v);
}
void AddVec3Array(flatbuffers::FlatBufferBuilder& b, flatbuffers::Offset<flatbuffers::Vector<const Vec3*>> v) {
  b.AddOffset(Actor::VT_VEC3_ARRAY, v);
}
// Closes the table begun at `start` and writes its vtable; only then can the actor's offset go
// into a vector of actors.
flatbuffers::Offset<Actor> EndActor(flatbuffers::FlatBufferBuilder& b, flatbuffers::uoffset_t start) {
  return flatbuffers::Offset<Actor>(b.EndTable(start));
}

flatbuffers::Offset<flatbuffers::Vector<int32_t>> CreateIntArrayVector(flatbuffers::FlatBufferBuilder& b,
                                                                       std::span<const int32_t> data) {
  return b.CreateVector(data.data(), data.size());
}
flatbuffers::Offset<flatbuffers::Vector<float>> CreateFloatArrayVector(flatbuffers::FlatBufferBuilder& b,
                                                                       std::span<const float> data) {
  return b.CreateVector(data.data(), data.size());
}
void StartVec3ArrayVector(flatbuffers::FlatBufferBuilder& b, size_t count) {
  // As CreateVectorOfStructs does: the length in units of the struct's alignment.
  b.StartVector(count * sizeof(Vec3) / alignof(Vec3), alignof(Vec3));
}
void PushVec3(flatbuffers::FlatBufferBuilder& b, const Vec3& v) {
  b.PushBytes(reinterpret_cast<const uint8_t*>(&v), sizeof(Vec3));
}
// `count` is the number of structs, not the alignment units used at the start, because it is the
// length that readers see.
flatbuffers::Offset<flatbuffers::Vector<const Vec3*>> EndVec3ArrayVector(flatbuffers::FlatBufferBuilder& b,
                                                                         size_t count) {
  return flatbuffers::Offset<flatbuffers::Vector<const Vec3*>>(b.EndVector(count));
}

// Sorting reads the ids from the tables already in the builder, so each actor must have been ended
// first.
flatbuffers::Offset<flatbuffers::Vector<flatbuffers::Offset<Actor>>> CreateSortedVectorOfActor(
    flatbuffers::FlatBufferBuilder& b, std::vector<flatbuffers::Offset<Actor>>& actors) {
  return b.CreateVectorOfSortedTables(&actors);
}
flatbuffers::Offset<flatbuffers::Vector<flatbuffers::Offset<Actor>>> CreateDatasVector(
    flatbuffers::FlatBufferBuilder& b, const std::vector<flatbuffers::Offset<Actor>>& actors) {
  return b.CreateVector(actors);
}
}  // namespace KELGame::Config
