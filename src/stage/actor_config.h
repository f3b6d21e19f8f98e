// Actor tables (KELGame.Config): the game's names for reading and building them, over the readers
// and builders generated from schemas/actor_config.fbs. Every buffer from outside goes through
// GetRootAsActorConfig (or its size-prefixed form), which runs the FlatBuffers verifier first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "actor_config_generated.h"

namespace KELGame::Config {

// The root of `size` bytes at `data` when they hold a whole actor table; nullptr otherwise.
const ActorConfig* GetRootAsActorConfig(const uint8_t* data, size_t size);
// The same for a buffer finished with a 32-bit size prefix.
const ActorConfig* GetSizePrefixedRootAsActorConfig(const uint8_t* data, size_t size);

int32_t DatasLength(const ActorConfig& config);
// The j-th actor; nullptr when j is outside 0 .. DatasLength - 1.
const Actor* Datas(const ActorConfig& config, int32_t j);
// The actor whose id is `id`, by binary search of Datas (sorted ascending by id when built);
// nullptr when there is none.
const Actor* DatasByKey(const ActorConfig& config, int32_t id);

// Per actor: lengths (0 when absent), elements (0 / nullptr outside the vector), the raw bytes
// of name and the number vectors (empty when absent) and copies of the number vectors.
int32_t IntArrayLength(const Actor& actor);
int32_t FloatArrayLength(const Actor& actor);
int32_t Vec3ArrayLength(const Actor& actor);
int32_t IntArray(const Actor& actor, int32_t j);
float FloatArray(const Actor& actor, int32_t j);
const Vec3* Vec3Array(const Actor& actor, int32_t j);
std::span<const uint8_t> GetNameBytes(const Actor& actor);
std::span<const uint8_t> GetIntArrayBytes(const Actor& actor);
std::span<const uint8_t> GetFloatArrayBytes(const Actor& actor);
std::vector<int32_t> GetIntArrayArray(const Actor& actor);
std::vector<float> GetFloatArrayArray(const Actor& actor);

// Building, field by field as the generated ActorBuilder does it: StartActor, then any Add*,
// then EndActor with the start StartActor returned. Vectors and strings are made before
// StartActor.
flatbuffers::uoffset_t StartActor(flatbuffers::FlatBufferBuilder& builder);
void AddID(flatbuffers::FlatBufferBuilder& builder, int32_t id);
void AddName(flatbuffers::FlatBufferBuilder& builder, flatbuffers::Offset<flatbuffers::String> name);
void AddScale(flatbuffers::FlatBufferBuilder& builder, const Vec3& scale);
void AddHp(flatbuffers::FlatBufferBuilder& builder, int32_t hp);
void AddRate(flatbuffers::FlatBufferBuilder& builder, float rate);
void AddIntArray(flatbuffers::FlatBufferBuilder& builder, flatbuffers::Offset<flatbuffers::Vector<int32_t>> v);
void AddFloatArray(flatbuffers::FlatBufferBuilder& builder, flatbuffers::Offset<flatbuffers::Vector<float>> v);
void AddVec3Array(flatbuffers::FlatBufferBuilder& builder, flatbuffers::Offset<flatbuffers::Vector<const Vec3*>> v);
flatbuffers::Offset<Actor> EndActor(flatbuffers::FlatBufferBuilder& builder, flatbuffers::uoffset_t start);

inline Vec3 CreateVec3(float x, float y, float z) { return Vec3(x, y, z); }
flatbuffers::Offset<flatbuffers::Vector<int32_t>> CreateIntArrayVector(flatbuffers::FlatBufferBuilder& builder,
                                                                       std::span<const int32_t> data);
flatbuffers::Offset<flatbuffers::Vector<float>> CreateFloatArrayVector(flatbuffers::FlatBufferBuilder& builder,
                                                                       std::span<const float> data);
// StartVec3ArrayVector(n), then n times PushVec3 in reverse order (the buffer grows downwards),
// then EndVec3ArrayVector(n).
void StartVec3ArrayVector(flatbuffers::FlatBufferBuilder& builder, size_t count);
void PushVec3(flatbuffers::FlatBufferBuilder& builder, const Vec3& v);
flatbuffers::Offset<flatbuffers::Vector<const Vec3*>> EndVec3ArrayVector(flatbuffers::FlatBufferBuilder& builder,
                                                                         size_t count);

// The Datas vector, sorted ascending by id (the order DatasByKey needs). `actors` is sorted in
// place.
flatbuffers::Offset<flatbuffers::Vector<flatbuffers::Offset<Actor>>> CreateSortedVectorOfActor(
    flatbuffers::FlatBufferBuilder& builder, std::vector<flatbuffers::Offset<Actor>>& actors);
// Datas in the order given (DatasByKey then needs them sorted already).
flatbuffers::Offset<flatbuffers::Vector<flatbuffers::Offset<Actor>>> CreateDatasVector(
    flatbuffers::FlatBufferBuilder& builder, const std::vector<flatbuffers::Offset<Actor>>& actors);
// CreateActorConfig, FinishActorConfigBuffer and FinishSizePrefixedActorConfigBuffer are the
// generated ones.

}  // namespace KELGame::Config
