/*
 * Converts art to the binary motion format and back with FlatBuffers. Writing works from the
 * inside out, cells before frames and frames before clips, because a table can only refer to
 * objects already finished in the buffer. Reading walks the same tree from the top and treats
 * absent names, events and lists as empty. Colours change form on the way: a string of digits in
 * the art, a vector of character codes in the file.
 */
#include "motion/motion_writer.h"

#include <cctype>

#include "flatbuffers/flatbuffers.h"

namespace kel::motion {

namespace cfg = kelgame::configs;

std::vector<uint8_t> WriteMotion(const Art& art) {
  flatbuffers::FlatBufferBuilder fbb(1024);
  std::vector<flatbuffers::Offset<cfg::ClipPro>> clips;
  clips.reserve(art.clips.size());
  for (const ArtClip& clip : art.clips) {
    std::vector<flatbuffers::Offset<cfg::FramePro>> frames;
    frames.reserve(clip.frames.size());
    for (const ArtFrame& frame : clip.frames) {
      std::vector<flatbuffers::Offset<cfg::FrameElement>> elements;
      elements.reserve(frame.cells.size());
      for (const ArtCell& cell : frame.cells) {
        int32_t digits[6];
        // Exactly six digits are stored, as upper-case character codes: 'f' becomes 70, the code
        // of 'F'. A short colour is filled up with '0', so an empty one is written as 000000, and
        // anything past six is cut off.
        for (size_t i = 0; i < 6; ++i) {
          const char c = i < cell.color.size() ? cell.color[i] : '0';
          digits[i] = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(c)));
        }
        const auto color = fbb.CreateVector(digits, 6);
        elements.push_back(cfg::CreateFrameElement(fbb, cell.x, cell.y, cell.glyph, color));
      }
      const auto elements_vector = fbb.CreateVector(elements);
      // A null offset leaves the field out, and ReadMotion turns its absence back into an empty
      // event.
      const auto event =
          frame.event.empty() ? flatbuffers::Offset<flatbuffers::String>() : fbb.CreateString(frame.event);
      frames.push_back(cfg::CreateFramePro(fbb, frame.pivotX, frame.pivotY, frame.width, frame.height, frame.delay,
                                           event, elements_vector));
    }
    const auto name = fbb.CreateString(clip.name);
    const auto frames_vector = fbb.CreateVector(frames);
    clips.push_back(cfg::CreateClipPro(fbb, name, frames_vector, static_cast<int32_t>(clip.frames.size())));
  }
  const auto clips_vector = fbb.CreateVector(clips);
  cfg::FinishMotionProBuffer(fbb, cfg::CreateMotionPro(fbb, clips_vector));
  // Copies the bytes out, since the builder frees its buffer on return.
  return {fbb.GetBufferPointer(), fbb.GetBufferPointer() + fbb.GetSize()};
}

Art ReadMotion(const cfg::MotionPro& motion) {
  Art art;
  if (!motion.clips()) return art;
  for (const cfg::ClipPro* clip : *motion.clips()) {
    ArtClip out_clip;
    if (clip->name()) out_clip.name = clip->name()->str();
    if (clip->frames()) {
      for (const cfg::FramePro* frame : *clip->frames()) {
        ArtFrame out;
        out.pivotX = frame->pivot_x();
        out.pivotY = frame->pivot_y();
        out.width = frame->x_amount();
        out.height = frame->y_amount();
        out.delay = frame->delay();
        if (frame->frame_event()) out.event = frame->frame_event()->str();
        if (frame->elements()) {
          for (const cfg::FrameElement* element : *frame->elements()) {
            ArtCell cell;
            cell.x = element->x();
            cell.y = element->y();
            cell.glyph = static_cast<char16_t>(element->value());
            // Drops the default white, so a colour that cannot be read ends up empty.
            cell.color.clear();
            const auto* color = element->color();
            if (color && color->size() >= 6) {
              for (uint32_t i = 0; i < 6; ++i) {
                const int32_t c = color->Get(i);
                // The range test comes first because isxdigit is undefined for values outside
                // unsigned char, apart from EOF.
                if (c > 0 && c < 128 && std::isxdigit(c)) cell.color += static_cast<char>(c);
              }
              // One bad digit leaves fewer than six, and then the whole colour is discarded.
              if (cell.color.size() != 6) cell.color.clear();
            }
            out.cells.push_back(std::move(cell));
          }
        }
        out_clip.frames.push_back(std::move(out));
      }
    }
    art.clips.push_back(std::move(out_clip));
  }
  return art;
}

}  // namespace kel::motion
