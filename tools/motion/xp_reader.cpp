/*
 * Turns a gzip-compressed glyph image into ArtFrames, one per layer. ReadXp unpacks the file into
 * memory and hands the bytes to ParseXp, which walks them front to back through a Reader and
 * checks counts and sizes before relying on them. Failures come back as text in XpImage::error
 * with no layers, so a caller tests error before using the result. MergeLayers is a separate step
 * that flattens the layers into one frame.
 */
#include "motion/xp_reader.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <utility>

namespace kel::motion {

namespace {

// Code page 437 from 0x80 up, and the pictures DOS showed for 0x01-0x1F and 0x7F.
constexpr char16_t kLow[32] = {u' ',      u'\u263A', u'\u263B', u'\u2665', u'\u2666', u'\u2663', u'\u2660', u'\u2022',
                               u'\u25D8', u'\u25CB', u'\u25D9', u'\u2642', u'\u2640', u'\u266A', u'\u266B', u'\u263C',
                               u'\u25BA', u'\u25C4', u'\u2195', u'\u203C', u'\u00B6', u'\u00A7', u'\u25AC', u'\u21A8',
                               u'\u2191', u'\u2193', u'\u2192', u'\u2190', u'\u221F', u'\u2194', u'\u25B2', u'\u25BC'};
// Indexed by code - 128, so 0x80 is entry 0 and 0xFF is entry 127; the order of the entries is the
// mapping.
constexpr char16_t kHigh[128] = {
    u'\u00C7', u'\u00FC', u'\u00E9', u'\u00E2', u'\u00E4', u'\u00E0', u'\u00E5', u'\u00E7', u'\u00EA', u'\u00EB',
    u'\u00E8', u'\u00EF', u'\u00EE', u'\u00EC', u'\u00C4', u'\u00C5', u'\u00C9', u'\u00E6', u'\u00C6', u'\u00F4',
    u'\u00F6', u'\u00F2', u'\u00FB', u'\u00F9', u'\u00FF', u'\u00D6', u'\u00DC', u'\u00A2', u'\u00A3', u'\u00A5',
    u'\u20A7', u'\u0192', u'\u00E1', u'\u00ED', u'\u00F3', u'\u00FA', u'\u00F1', u'\u00D1', u'\u00AA', u'\u00BA',
    u'\u00BF', u'\u2310', u'\u00AC', u'\u00BD', u'\u00BC', u'\u00A1', u'\u00AB', u'\u00BB', u'\u2591', u'\u2592',
    u'\u2593', u'\u2502', u'\u2524', u'\u2561', u'\u2562', u'\u2556', u'\u2555', u'\u2563', u'\u2551', u'\u2557',
    u'\u255D', u'\u255C', u'\u255B', u'\u2510', u'\u2514', u'\u2534', u'\u252C', u'\u251C', u'\u2500', u'\u253C',
    u'\u255E', u'\u255F', u'\u255A', u'\u2554', u'\u2569', u'\u2566', u'\u2560', u'\u2550', u'\u256C', u'\u2567',
    u'\u2568', u'\u2564', u'\u2565', u'\u2559', u'\u2558', u'\u2552', u'\u2553', u'\u256B', u'\u256A', u'\u2518',
    u'\u250C', u'\u2588', u'\u2584', u'\u258C', u'\u2590', u'\u2580', u'\u03B1', u'\u00DF', u'\u0393', u'\u03C0',
    u'\u03A3', u'\u03C3', u'\u00B5', u'\u03C4', u'\u03A6', u'\u0398', u'\u03A9', u'\u03B4', u'\u221E', u'\u03C6',
    u'\u03B5', u'\u2229', u'\u2261', u'\u00B1', u'\u2265', u'\u2264', u'\u2320', u'\u2321', u'\u00F7', u'\u2248',
    u'\u00B0', u'\u2219', u'\u00B7', u'\u221A', u'\u207F', u'\u00B2', u'\u25A0', u'\u00A0'};

constexpr int32_t kMaxSide = 4096;
constexpr int32_t kMaxLayers = 64;
// 268,435,456 bytes: a small gzip file can expand to far more than its size on disk, so ReadXp
// limits the unpacked size.
constexpr size_t kMaxBytes = size_t{256} << 20;

// A cursor over the image bytes. A read that would pass the end returns false and leaves both the
// position and the output as they were. It keeps a reference, so the vector must outlive it.
class Reader {
 public:
  explicit Reader(const std::vector<unsigned char>& b) : b_(b) {}
  bool i32(int32_t& out) {
    if (pos_ + 4 > b_.size()) return false;
    // The number is little-endian: bytes 50 00 00 00 read as 80. Each byte is widened to unsigned
    // before shifting, so a set top bit is not shifted into a signed int.
    out = static_cast<int32_t>(static_cast<uint32_t>(b_[pos_]) | static_cast<uint32_t>(b_[pos_ + 1]) << 8 |
                               static_cast<uint32_t>(b_[pos_ + 2]) << 16 | static_cast<uint32_t>(b_[pos_ + 3]) << 24);
    pos_ += 4;
    return true;
  }
  bool rgb(unsigned char out[3]) {
    if (pos_ + 3 > b_.size()) return false;
    std::memcpy(out, b_.data() + pos_, 3);
    pos_ += 3;
    return true;
  }
  size_t remaining() const { return b_.size() - pos_; }

 private:
  const std::vector<unsigned char>& b_;
  size_t pos_ = 0;
};

// Six digits and the terminator fit the buffer: (255, 128, 0) gives FF8000.
std::string Hex(const unsigned char rgb[3]) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02X%02X%02X", rgb[0], rgb[1], rgb[2]);
  return buf;
}

}  // namespace

// A negative code in the file arrives here cast to unsigned, so it is above 255 and becomes a
// question mark.
char16_t Cp437ToUnicode(uint32_t code) {
  if (code < 32) return kLow[code];
  if (code < 127) return static_cast<char16_t>(code);
  if (code == 127) return u'\u2302';
  if (code < 256) return kHigh[code - 128];
  return u'?';
}

XpImage ParseXp(const std::vector<unsigned char>& bytes) {
  XpImage image;
  Reader r(bytes);
  int32_t first = 0, layers = 0;
  if (!r.i32(first)) {
    image.error = "the image is empty";
    return image;
  }
  // Current files start with a negative version number; the oldest start with the layer count.
  if (first < 0) {
    if (!r.i32(layers)) {
      image.error = "the image ends before its layer count";
      return image;
    }
  } else {
    layers = first;
  }
  // This also catches files of another kind, whose first bytes seldom make a small positive count.
  if (layers < 1 || layers > kMaxLayers) {
    image.error = "the image has " + std::to_string(layers) + " layers (1 to " + std::to_string(kMaxLayers) +
                  " expected): is this a REXPaint .xp file?";
    return image;
  }
  for (int32_t layer = 0; layer < layers; ++layer) {
    int32_t width = 0, height = 0;
    if (!r.i32(width) || !r.i32(height)) {
      image.error = "the image ends inside layer " + std::to_string(layer + 1) + "'s size";
      image.layers.clear();
      return image;
    }
    // With both sides limited, the product below is at most 4096 * 4096 = 16,777,216 cells and
    // cannot overflow.
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
      image.error = "layer " + std::to_string(layer + 1) + " is " + std::to_string(width) + "x" +
                    std::to_string(height) + " cells (1 to " + std::to_string(kMaxSide) + " a side expected)";
      image.layers.clear();
      return image;
    }
    // Ten bytes a cell: checked before anything is reserved for it.
    if (r.remaining() / 10 < static_cast<size_t>(width) * static_cast<size_t>(height)) {
      image.error = "the image ends inside layer " + std::to_string(layer + 1) + " (truncated file?)";
      image.layers.clear();
      return image;
    }
    ArtFrame frame;
    frame.width = width;
    frame.height = height;
    // Cells are stored column by column; the frame lists them row by row.
    std::vector<std::pair<int64_t, ArtCell>> cells;
    for (int32_t x = 0; x < width; ++x) {
      for (int32_t y = 0; y < height; ++y) {
        int32_t code = 0;
        unsigned char fg[3] = {}, bg[3] = {};
        // The results need no check: the length test above guarantees ten bytes for each cell of
        // the layer, 4 for the glyph and 3 for each colour.
        r.i32(code);
        r.rgb(fg);
        r.rgb(bg);
        // The skip comes after all ten bytes are read; any earlier and the next cell would start
        // in the wrong place.
        if (bg[0] == 255 && bg[1] == 0 && bg[2] == 255) continue;
        ArtCell cell;
        cell.x = x;
        cell.y = y;
        cell.glyph = Cp437ToUnicode(static_cast<uint32_t>(code));
        cell.color = Hex(fg);
        // The key is the row-major index: in a layer 80 wide, x 3 and y 2 give 2 * 80 + 3 = 163.
        // No two cells of a layer share a key, so the sorted order is fully determined.
        cells.emplace_back(static_cast<int64_t>(y) * width + x, std::move(cell));
      }
    }
    std::sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    frame.cells.reserve(cells.size());
    for (auto& c : cells) frame.cells.push_back(std::move(c.second));
    image.layers.push_back(std::move(frame));
  }
  return image;
}

// zlib passes a file that is not gzip through unchanged, so such bytes also reach ParseXp and meet
// its checks.
XpImage ReadXp(const std::string& path) {
  XpImage image;
  gzFile file = gzopen(path.c_str(), "rb");
  if (!file) {
    image.error = std::string("cannot open: ") + std::strerror(errno);
    return image;
  }
  std::vector<unsigned char> bytes;
  unsigned char chunk[1 << 16];
  for (;;) {
    const int n = gzread(file, chunk, sizeof chunk);
    if (n < 0) {
      int code = 0;
      // gzerror's text belongs to the open file, so it is copied into the error before gzclose.
      image.error = std::string("not a readable gzip file: ") + gzerror(file, &code);
      gzclose(file);
      return image;
    }
    if (n == 0) {
      // Zero bytes can mean a proper end or a stream that stops early; gzerror's code tells them
      // apart.
      int code = Z_OK;
      const char* message = gzerror(file, &code);
      if (code != Z_OK && code != Z_STREAM_END) {
        image.error = std::string("the gzip stream is damaged or cut short: ") + message;
        gzclose(file);
        return image;
      }
      break;
    }
    bytes.insert(bytes.end(), chunk, chunk + n);
    if (bytes.size() > kMaxBytes) {
      image.error = "the image is larger than 256 MiB unpacked";
      gzclose(file);
      return image;
    }
  }
  gzclose(file);
  return ParseXp(bytes);
}

ArtFrame MergeLayers(const std::vector<ArtFrame>& layers) {
  ArtFrame merged;
  std::map<std::pair<int32_t, int32_t>, ArtCell> top;  // (row, column) -> cell
  for (const ArtFrame& layer : layers) {
    merged.width = std::max(merged.width, layer.width);
    merged.height = std::max(merged.height, layer.height);
    // Later layers overwrite earlier ones at the same place. Empty cells are absent from a layer,
    // so they leave what lies below visible. The map's (row, column) order makes the output
    // row-major.
    for (const ArtCell& cell : layer.cells) top[{cell.y, cell.x}] = cell;
  }
  for (auto& [at, cell] : top) merged.cells.push_back(cell);
  return merged;
}

}  // namespace kel::motion
