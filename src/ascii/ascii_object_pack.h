// Object packs (ascii.data): the keyed lookup of an object by its id and the sorted vector the
// lookup relies on. The readers and builders themselves are generated from the schema.
#pragma once

#include <cstdint>
#include <vector>

#include "ascii_object_pack_generated.h"

namespace ascii::data {

// The object whose Id is `id`, by binary search of the pack's Objects (sorted ascending by Id when
// built); nullptr when the pack has no Objects or no such object.
const ASCIIObject* ObjectsByKey(const ASCIIObjectPack& pack, int32_t id);

// The Objects vector, sorted ascending by Id (the order ObjectsByKey needs). `objects` is sorted
// in place.
flatbuffers::Offset<flatbuffers::Vector<flatbuffers::Offset<ASCIIObject>>> CreateSortedVectorOfASCIIObject(
    flatbuffers::FlatBufferBuilder& builder, std::vector<flatbuffers::Offset<ASCIIObject>>& objects);

}  // namespace ascii::data

namespace kel::ascii {

// True when `size` bytes at `data` hold a whole object pack (checked before any use of a pack that
// comes from outside).
bool VerifyObjectPack(const uint8_t* data, size_t size);

}  // namespace kel::ascii
