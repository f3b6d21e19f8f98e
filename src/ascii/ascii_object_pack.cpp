/*
 * Finds an object in a FlatBuffers pack by bisecting on ids, builds the sorted vector that the
 * search depends on, and verifies raw bytes as a pack.
 */
#include "ascii/ascii_object_pack.h"

namespace ascii::data {

const ASCIIObject* ObjectsByKey(const ASCIIObjectPack& pack, int32_t id) {
  const auto* objects = pack.objects();
  if (!objects) return nullptr;
  flatbuffers::uoffset_t start = 0;
  flatbuffers::uoffset_t span = objects->size();
  // The candidates left are [start, start + span). For id 9 among 2, 5, 9, the first probe reads
  // 5, so start becomes 2 and span 1, and the next probe finds 9.
  while (span != 0) {
    const flatbuffers::uoffset_t middle = span / 2;
    const ASCIIObject* candidate = objects->Get(start + middle);
    if (candidate->id() > id) {
      span = middle;
    } else if (candidate->id() < id) {
      start += middle + 1;
      span -= middle + 1;
    } else {
      return candidate;
    }
  }
  return nullptr;
}

flatbuffers::Offset<flatbuffers::Vector<flatbuffers::Offset<ASCIIObject>>> CreateSortedVectorOfASCIIObject(
    flatbuffers::FlatBufferBuilder& builder, std::vector<flatbuffers::Offset<ASCIIObject>>& objects) {
  return builder.CreateVectorOfSortedTables(&objects);
}

}  // namespace ascii::data

namespace kel::ascii {

bool VerifyObjectPack(const uint8_t* data, size_t size) {
  // Tested before the Verifier is built, since its constructor asserts on a size at the limit.
  if (size < sizeof(flatbuffers::uoffset_t) || size >= FLATBUFFERS_MAX_BUFFER_SIZE) return false;
  flatbuffers::Verifier verifier(data, size);
  return ::ascii::data::VerifyASCIIObjectPackBuffer(verifier);
}

}  // namespace kel::ascii
