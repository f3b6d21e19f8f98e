/*
 * Decodes a sound file held in memory into interleaved floats and serves copies of them by frame.
 * libsndfile asks for bytes through callbacks that share one cursor over the caller's buffer, so
 * the buffer and the cursor must outlive the open handle. The decoder appends block after block
 * until no more frames come, then checks for an error before it builds the clip. Each way out
 * after a successful open closes the handle.
 */
#include "engine/content/audio_clip.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>

namespace engine {

AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<float> data)
    : Asset(std::move(name)),
      channels_(std::max(0, channels)),
      frequency_(std::max(0, frequency)),
      data_(std::move(data)) {}

// Offsets count frames while `out` counts single samples: in stereo, offset 3 starts at sample 6.
// An offset equal to samples() is accepted as the end of the clip, and the part of `out` beyond
// the copied samples keeps its contents.
bool AudioClip::GetData(std::span<float> out, int64_t offsetSamples) const {
  if (offsetSamples < 0 || offsetSamples > samples()) return false;
  const size_t start = static_cast<size_t>(offsetSamples) * static_cast<size_t>(channels_);
  const size_t n = std::min(out.size(), data_.size() - start);
  std::copy_n(data_.begin() + static_cast<std::ptrdiff_t>(start), n, out.begin());
  return true;
}

namespace {

// libsndfile reads the file's bytes from memory through these.
struct MemoryFile {
  std::string_view bytes;
  sf_count_t pos = 0;
};

sf_count_t mem_length(void* user) { return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes.size()); }

sf_count_t mem_seek(sf_count_t offset, int whence, void* user) {
  auto* f = static_cast<MemoryFile*>(user);
  const auto size = static_cast<sf_count_t>(f->bytes.size());
  sf_count_t base = whence == SEEK_CUR ? f->pos : whence == SEEK_END ? size : 0;
  // Clamping keeps `pos` within 0..size, which mem_read relies on for its pointer arithmetic.
  f->pos = std::clamp<sf_count_t>(base + offset, 0, size);
  return f->pos;
}

sf_count_t mem_read(void* ptr, sf_count_t count, void* user) {
  auto* f = static_cast<MemoryFile*>(user);
  const auto size = static_cast<sf_count_t>(f->bytes.size());
  const sf_count_t n = std::clamp<sf_count_t>(size - f->pos, 0, std::max<sf_count_t>(count, 0));
  if (n > 0) std::memcpy(ptr, f->bytes.data() + f->pos, static_cast<size_t>(n));
  f->pos += n;
  return n;
}

// The file is opened for reading only, so this just fills the slot in the callback table.
sf_count_t mem_write(const void*, sf_count_t, void*) { return 0; }

sf_count_t mem_tell(void* user) { return static_cast<MemoryFile*>(user)->pos; }

}  // namespace

DecodedAsset decode_audio_clip(std::string name, std::string_view bytes) {
  MemoryFile file{bytes};
  SF_VIRTUAL_IO io{mem_length, mem_seek, mem_read, mem_write, mem_tell};
  SF_INFO info{};
  SNDFILE* sf = sf_open_virtual(&io, SFM_READ, &info, &file);
  if (!sf) return {nullptr, std::string("not a readable WAV, Ogg or FLAC file (") + sf_strerror(nullptr) + ")"};
  if (info.channels <= 0 || info.channels > 64 || info.samplerate <= 0) {
    sf_close(sf);
    return {nullptr, "the audio file announces " + std::to_string(info.channels) + " channels at " +
                         std::to_string(info.samplerate) + " Hz"};
  }
  // Read in blocks rather than trusting the announced length, which damaged files get wrong.
  std::vector<float> data;
  // PCM data holds at least a byte per sample: a bound on the announced length worth reserving.
  if (info.frames > 0 && info.frames < AudioClip::kMaxSamples) {
    // Compressed audio can outgrow this reserve: 1,000,000 bytes announcing 10,000,000 samples
    // reserve 1,000,000, and the vector grows from there.
    data.reserve(std::min(static_cast<size_t>(info.frames * info.channels), bytes.size()));
  }
  const sf_count_t block_frames = 4096;
  std::vector<float> block(static_cast<size_t>(block_frames * info.channels));
  for (;;) {
    const sf_count_t got = sf_readf_float(sf, block.data(), block_frames);
    if (got <= 0) break;
    const size_t n = static_cast<size_t>(got * info.channels);
    // Tested before the append, so `data` never holds more than the limit.
    if (static_cast<int64_t>(data.size() + n) > AudioClip::kMaxSamples) {
      sf_close(sf);
      return {nullptr, "the audio clip is longer than " + std::to_string(AudioClip::kMaxSamples) + " samples"};
    }
    data.insert(data.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(n));
  }
  // A read stopped by damage ends the loop just as the end of the file does; the error state tells
  // them apart. It is fetched, with its text, before the close frees the handle.
  const int error = sf_error(sf);
  std::string error_text = error ? sf_strerror(sf) : "";
  sf_close(sf);
  if (error) return {nullptr, "the audio data is damaged (" + error_text + ")"};
  return {std::make_shared<AudioClip>(std::move(name), info.channels, info.samplerate, std::move(data)), {}};
}

}  // namespace engine
