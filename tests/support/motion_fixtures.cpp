/*
 * Turns plain clip descriptions into the bytes of a motion flatbuffer, loads them through
 * MotionProHelper, and makes blank grid templates. BuildMotionBytes works from the inside out,
 * elements before frames before clips, because a FlatBufferBuilder cannot start a string, vector
 * or table while another table is open.
 */
#include "support/motion_fixtures.h"

#include "flatbuffers/flatbuffers.h"

namespace kel::test {

namespace cfg = kelgame::configs;

std::vector<int32_t> ColorUnits(std::string_view hex) { return std::vector<int32_t>(hex.begin(), hex.end()); }

std::vector<uint8_t> BuildMotionBytes(const std::vector<ClipSpec>& clips) {
  flatbuffers::FlatBufferBuilder fbb;
  std::vector<flatbuffers::Offset<cfg::ClipPro>> clip_offsets;
  for (const ClipSpec& clip : clips) {
    std::vector<flatbuffers::Offset<cfg::FramePro>> frames;
    for (const FrameSpec& frame : clip.frames) {
      // A default offset is null, and the field is then left out of the table. Absent elements
      // thus differ from an empty vector.
      flatbuffers::Offset<flatbuffers::Vector<flatbuffers::Offset<cfg::FrameElement>>> elements;
      if (frame.elements) {
        std::vector<flatbuffers::Offset<cfg::FrameElement>> list;
        for (const ElementSpec& e : *frame.elements) {
          flatbuffers::Offset<flatbuffers::Vector<int32_t>> color;
          if (e.color) color = fbb.CreateVector(*e.color);
          list.push_back(cfg::CreateFrameElement(fbb, e.x, e.y, e.value, color));
        }
        elements = fbb.CreateVector(list);
      }
      flatbuffers::Offset<flatbuffers::String> event;
      if (frame.event) event = fbb.CreateString(*frame.event);
      frames.push_back(cfg::CreateFramePro(fbb, frame.pivotX, frame.pivotY, 0, 0, frame.delay, event, elements));
    }
    const auto name = fbb.CreateString(clip.name);
    const auto frame_vector = fbb.CreateVector(frames);
    // A given length is written as it is, even when it disagrees with the number of frames.
    clip_offsets.push_back(
        cfg::CreateClipPro(fbb, name, frame_vector, clip.length.value_or(static_cast<int32_t>(clip.frames.size()))));
  }
  cfg::FinishMotionProBuffer(fbb, cfg::CreateMotionPro(fbb, fbb.CreateVector(clip_offsets)));
  // Copied out, as the builder frees its buffer on return.
  return {fbb.GetBufferPointer(), fbb.GetBufferPointer() + fbb.GetSize()};
}

MotionProRef MakeMotion(const std::vector<ClipSpec>& clips) {
  return MotionProHelper::FromBytes(BuildMotionBytes(clips));
}

ClipSpec NumberedClip(std::string name, int count, int32_t delay) {
  ClipSpec clip{std::move(name), {}, std::nullopt};
  for (int i = 0; i < count; ++i) {
    FrameSpec f;
    f.delay = delay;
    f.elements = std::vector<ElementSpec>{{0, 0, '0' + i, ColorUnits("FFFFFF")}};
    clip.frames.push_back(std::move(f));
  }
  return clip;
}

std::u16string GridTemplate(int32_t columns, int32_t rows) {
  const std::u16string row_end = u"<color=#FFFFFF>\n";  // ends the row, shows nothing
  std::u16string out;
  for (int32_t y = 0; y < rows; ++y) {
    // Each cell is a tag of 15 code units and one glyph, and the row end has the same 16 units, so
    // a row of 3 columns takes 4 x 16 = 64.
    for (int32_t x = 0; x < columns; ++x) out += u"<color=#000000>.";
    out += row_end;
  }
  return out;
}

}  // namespace kel::test
