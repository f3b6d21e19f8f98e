// A ring of float samples between one writing thread (the mixer, on the main thread) and one
// reading thread (the audio device's callback). Lock-free: each side moves only its own index,
// published with release and read with acquire ordering, so neither ever waits for the other.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <span>
#include <vector>

namespace engine {

class AudioRing {
 public:
  // Holds up to `capacity` samples (rounded up to a power of two).
  explicit AudioRing(size_t capacity) {
    size_t n = 1;
    while (n < capacity) n <<= 1;
    buffer_.assign(n, 0.0f);
    mask_ = n - 1;
  }
  AudioRing(const AudioRing&) = delete;
  AudioRing& operator=(const AudioRing&) = delete;

  size_t capacity() const { return buffer_.size(); }
  // Samples waiting to be read; exact for the reader, a lower bound for the writer.
  size_t readable() const { return write_.load(std::memory_order_acquire) - read_.load(std::memory_order_acquire); }

  // Writer side: copies as many samples as fit; returns how many.
  size_t write(std::span<const float> samples) {
    const size_t w = write_.load(std::memory_order_relaxed);
    const size_t r = read_.load(std::memory_order_acquire);
    const size_t n = std::min(samples.size(), capacity() - (w - r));
    for (size_t i = 0; i < n; ++i) buffer_[(w + i) & mask_] = samples[i];
    write_.store(w + n, std::memory_order_release);
    return n;
  }

  // Reader side: copies as many samples as are waiting, up to out.size(); returns how many.
  size_t read(std::span<float> out) {
    const size_t r = read_.load(std::memory_order_relaxed);
    const size_t w = write_.load(std::memory_order_acquire);
    const size_t n = std::min(out.size(), w - r);
    for (size_t i = 0; i < n; ++i) out[i] = buffer_[(r + i) & mask_];
    read_.store(r + n, std::memory_order_release);
    return n;
  }

 private:
  std::vector<float> buffer_;
  size_t mask_ = 0;
  // Counts of samples ever written and read; they wrap together, so their difference stays exact.
  alignas(64) std::atomic<size_t> write_{0};
  alignas(64) std::atomic<size_t> read_{0};
};

}  // namespace engine
