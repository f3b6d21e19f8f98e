#include "ascii/decoded_frames.h"

#include "ascii/ascii_grid.h"

namespace kel::ascii {

namespace {

constexpr int32_t kBlank = ' ';
constexpr int32_t kDarkShade = 0x2593;

// A glyph that would break the grid's text (a line break or another control character) is drawn
// as a blank, as is the dark shade.
int32_t GlyphOf(int32_t value) { return value == kDarkShade || (value >= 0 && value < kBlank) ? kBlank : value; }

}  // namespace

const std::vector<DecodedFrames::Element>& DecodedFrames::Of(const FrameProRef& frame) {
  for (Entry& e : entries_) {
    if (e.frame.get() == frame.get() && e.frame.bytes() == frame.bytes()) return e.elements;
  }
  Entry& e = entries_[next_];
  next_ = (next_ + 1) % kFrames;
  e.frame = frame;
  e.elements.clear();
  const auto* elements = frame->elements();
  if (!elements) return e.elements;
  e.elements.reserve(elements->size());
  // The digits are read in place (a FlatBuffers vector of int32 is stored little-endian).
  static_assert(FLATBUFFERS_LITTLEENDIAN, "the colour digits are read in place");
  for (uint32_t i = elements->size(); i-- > 0;) {
    const auto* element = elements->Get(i);
    Element out{element->x(), element->y(), {}, false};
    const auto* color = element->color();
    out.coloured = color && color->size() >= 6 && engine::TextGrid::Decode(color->data(), out.cell);
    out.cell.glyph = ASCIIGrid::Unit(GlyphOf(element->value()));
    out.cell.own = 0;
    e.elements.push_back(out);
  }
  return e.elements;
}

void DecodedFrames::Clear() {
  for (Entry& e : entries_) {
    e.frame.reset();
    e.elements.clear();
  }
  next_ = 0;
}

}  // namespace kel::ascii
