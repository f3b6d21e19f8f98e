#include "ascii/motion_pro_helper.h"

#include <algorithm>
#include <memory>

#include "flatbuffers/flatbuffers.h"

namespace {

constexpr std::string_view kEntrancePrefix = "k4_entrance";

}  // namespace

std::string MotionProHelper::PathOf(std::string_view name) {
  std::string path = name.starts_with(kEntrancePrefix) ? "entrance/assets/" : "ascii/b_motions/";
  path += name;
  path += ".bytes";
  return path;
}

bool MotionProHelper::Verify(std::span<const uint8_t> bytes) {
  // FlatBuffers offsets are 32-bit: a larger buffer cannot be a valid motion.
  if (bytes.size() < sizeof(flatbuffers::uoffset_t) || bytes.size() >= FLATBUFFERS_MAX_BUFFER_SIZE) {
    return false;
  }
  // A table takes at least four bytes, so an honest buffer never holds more tables than a quarter
  // of its size; the cap keeps a buffer whose offsets share one table many times (checked once
  // per reference) from costing more than its size says.
  const size_t max_tables = bytes.size() / 4 + 64;
  flatbuffers::Verifier::Options options;
  options.max_depth = 64;
  options.max_tables = static_cast<flatbuffers::uoffset_t>(max_tables);
  flatbuffers::Verifier verifier(bytes.data(), bytes.size(), options);
  return kelgame::configs::VerifyMotionProBuffer(verifier);
}

MotionProRef MotionProHelper::FromBytes(std::span<const uint8_t> bytes) {
  // The copy is what gets read, so the copy is what gets checked.
  auto copy = std::make_shared<const kel::ascii::FlatBytes>(bytes.begin(), bytes.end());
  if (!Verify(*copy)) return {};
  const auto* root = kelgame::configs::GetMotionPro(copy->data());
  return MotionProRef(std::move(copy), root);
}
