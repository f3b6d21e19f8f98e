/*
 * Writes a game source tree into a temporary folder, packs it by calling the pack code directly,
 * and encodes small PNG, WAV and Ogg files in memory. Both audio formats go through one template,
 * which drives libsndfile with callbacks on a string and a position, so no media file touches the
 * disk before a test adds it. Encoders that cannot start throw.
 */
#include "support/packed_game.h"

#include <sndfile.h>

#include <cstring>
#include <stdexcept>

#include "pack/packer.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace kel::test {

void PackedGame::add(std::string_view bundle_dir, std::string_view file, std::string_view bytes) const {
  dir_.write("src/bundles/" + std::string(bundle_dir) + "/" + std::string(file), bytes);
}

void PackedGame::depends(std::string_view bundle_dir, const std::vector<std::string>& dependencies) const {
  std::string json = "{\"dependencies\": [";
  // The separator goes before every entry but the first, and an empty list gives []. Names are
  // written unescaped, so they must hold no quotes or backslashes.
  for (size_t i = 0; i < dependencies.size(); ++i) json += (i ? ", \"" : "\"") + dependencies[i] + "\"";
  dir_.write("src/bundles/" + std::string(bundle_dir) + "/bundle.json", json + "]}");
}

void PackedGame::write_source(std::string_view relative, std::string_view bytes) const {
  dir_.write("src/" + std::string(relative), bytes);
}

std::string PackedGame::pack() const {
  kel::pack::pack({source(), package(), std::nullopt, {}});
  return package();
}

std::string PackedGame::streaming(std::string_view relative) const {
  return package() + "/StreamingAssets/" + std::string(relative);
}

std::string png_bytes(int width, int height, engine::Color32 colour) {
  std::vector<engine::Color32> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), colour);
  std::string out;
  // Appends, because the writer may deliver the image in several pieces.
  auto sink = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
  };
  // Four channels and a stride of width * 4 need Color32 to be four bytes, in the order red,
  // green, blue, alpha.
  if (!stbi_write_png_to_func(sink, &out, width, height, 4, pixels.data(), width * 4)) {
    throw std::runtime_error("cannot make a PNG");
  }
  return out;
}

namespace {

// libsndfile writes into a string through these.
struct Sink {
  std::string bytes;
  // Where the next read or write starts. It may lie before the end, since the encoder seeks back
  // to complete a header.
  sf_count_t pos = 0;
};
sf_count_t sink_length(void* u) { return static_cast<sf_count_t>(static_cast<Sink*>(u)->bytes.size()); }
sf_count_t sink_seek(sf_count_t offset, int whence, void* u) {
  auto* s = static_cast<Sink*>(u);
  // Any other whence counts from the start, as SEEK_SET does.
  const sf_count_t base = whence == SEEK_CUR ? s->pos : whence == SEEK_END ? sink_length(u) : 0;
  s->pos = base + offset;
  return s->pos;
}
sf_count_t sink_read(void* ptr, sf_count_t count, void* u) {
  auto* s = static_cast<Sink*>(u);
  // Clamped to what is left: asking for 100 bytes with 30 remaining gives 30, and a position past
  // the end gives 0.
  const sf_count_t n = std::max<sf_count_t>(0, std::min(count, sink_length(u) - s->pos));
  std::memcpy(ptr, s->bytes.data() + s->pos, static_cast<size_t>(n));
  s->pos += n;
  return n;
}
sf_count_t sink_write(const void* ptr, sf_count_t count, void* u) {
  auto* s = static_cast<Sink*>(u);
  const auto end = static_cast<size_t>(s->pos + count);
  // Grows only when the write passes the end. Rewriting 44 bytes at position 0 of a 1000-byte file
  // leaves its size at 1000.
  if (s->bytes.size() < end) s->bytes.resize(end);
  std::memcpy(s->bytes.data() + s->pos, ptr, static_cast<size_t>(count));
  s->pos += count;
  return count;
}
sf_count_t sink_tell(void* u) { return static_cast<Sink*>(u)->pos; }

template <class Sample>
std::string encode(int format, int channels, int rate, const std::vector<Sample>& samples) {
  Sink sink;
  // The order is fixed by SF_VIRTUAL_IO: length, seek, read, write, tell.
  SF_VIRTUAL_IO io{sink_length, sink_seek, sink_read, sink_write, sink_tell};
  SF_INFO info{};
  info.channels = channels;
  info.samplerate = rate;
  info.format = format;
  SNDFILE* sf = sf_open_virtual(&io, SFM_WRITE, &info, &sink);
  // With no handle to ask, a null one gives the error of the failed open.
  if (!sf) throw std::runtime_error(std::string("cannot encode audio: ") + sf_strerror(nullptr));
  // A frame holds one sample per channel, so 8 samples in 2 channels make 4 frames.
  const auto frames = static_cast<sf_count_t>(samples.size() / static_cast<size_t>(channels));
  if constexpr (std::is_same_v<Sample, int16_t>) {
    sf_writef_short(sf, samples.data(), frames);
  } else {
    sf_writef_float(sf, samples.data(), frames);
  }
  // Must come before the bytes are taken: closing writes out what is still buffered and completes
  // the header.
  sf_close(sf);
  return sink.bytes;
}

}  // namespace

std::string wav_bytes(int channels, int rate, const std::vector<int16_t>& samples) {
  return encode(SF_FORMAT_WAV | SF_FORMAT_PCM_16, channels, rate, samples);
}

std::string ogg_bytes(int channels, int rate, const std::vector<float>& samples) {
  return encode(SF_FORMAT_OGG | SF_FORMAT_VORBIS, channels, rate, samples);
}

}  // namespace kel::test
