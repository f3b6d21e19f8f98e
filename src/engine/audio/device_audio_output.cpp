/*
 * Plays mixed samples through an SDL device that pulls them on its own thread. The main thread
 * asks frames_wanted for the gap up to the target and submits that much into the ring; the
 * callback moves it from the ring to the device and fills any shortfall with silence. Opening
 * keeps a strict order: look up the functions, start the audio subsystem, open the device paused,
 * build the output, and only then unpause. In builds without SDL, open just fails with a message.
 */
#include "engine/audio/device_audio_output.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "engine/audio/audio_hold.h"
#include "engine/base/logger.h"
#include "engine/base/sdl_library.h"

#if KEL_HAVE_SDL
#include <SDL2/SDL.h>
#include <unistd.h>

#include <cstdio>
#endif

namespace engine {

#if KEL_HAVE_SDL

namespace {

// The few SDL functions the output uses, looked up once in the library loaded at the first open.
struct SdlAudioApi {
  // decltype only reads the declared signature, so these pointers need SDL's headers but no link
  // against the library.
  decltype(&SDL_InitSubSystem) InitSubSystem = nullptr;
  decltype(&SDL_QuitSubSystem) QuitSubSystem = nullptr;
  decltype(&SDL_OpenAudioDevice) OpenAudioDevice = nullptr;
  decltype(&SDL_PauseAudioDevice) PauseAudioDevice = nullptr;
  decltype(&SDL_CloseAudioDevice) CloseAudioDevice = nullptr;
  decltype(&SDL_GetError) GetError = nullptr;
  decltype(&SDL_GetCurrentAudioDriver) GetCurrentAudioDriver = nullptr;
  std::string error;  // why loading failed; empty when it worked
};

// The local static is filled once, even when threads race to the first call, and a failed lookup
// is kept too: later calls see the same error.
const SdlAudioApi& sdl() {
  static const SdlAudioApi api = [] {
    SdlAudioApi a;
    const SdlLibrary& lib = SdlLibrary::get();
    auto find = [&](auto& fn, const char* name) { lib.find(fn, name, a.error); };
    find(a.InitSubSystem, "SDL_InitSubSystem");
    find(a.QuitSubSystem, "SDL_QuitSubSystem");
    find(a.OpenAudioDevice, "SDL_OpenAudioDevice");
    find(a.PauseAudioDevice, "SDL_PauseAudioDevice");
    find(a.CloseAudioDevice, "SDL_CloseAudioDevice");
    find(a.GetError, "SDL_GetError");
    find(a.GetCurrentAudioDriver, "SDL_GetCurrentAudioDriver");
    return a;
  }();
  return api;
}

// Sends what is written on the error output (descriptor 2) into a temporary file while it lives,
// then logs each line: sound libraries (ALSA, PulseAudio) print there when no device exists.
class StderrToLog {
 public:
  StderrToLog() {
    // Flushed first, so text already buffered still reaches the real error output.
    std::fflush(stderr);
    file_ = std::tmpfile();
    // Keeps the original descriptor for the destructor to put back; -1 means nothing was
    // redirected.
    saved_ = file_ ? ::dup(STDERR_FILENO) : -1;
    if (saved_ >= 0) ::dup2(::fileno(file_), STDERR_FILENO);
  }
  ~StderrToLog() {
    if (saved_ < 0) {
      if (file_) std::fclose(file_);
      return;
    }
    // Pushes buffered text into the temporary file before descriptor 2 is switched back.
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    // Writes through descriptor 2 moved the file offset it shares with file_, so reading has to go
    // back to the beginning.
    std::rewind(file_);
    char line[512];
    // A line longer than 511 characters arrives in pieces, and each is logged as its own entry.
    while (std::fgets(line, sizeof line, file_)) {
      std::string text(line);
      while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
      if (!text.empty()) log().info("audio device: " + text);
    }
    std::fclose(file_);
  }
  StderrToLog(const StderrToLog&) = delete;
  StderrToLog& operator=(const StderrToLog&) = delete;

 private:
  std::FILE* file_ = nullptr;
  int saved_ = -1;
};

}  // namespace

std::unique_ptr<DeviceAudioOutput> DeviceAudioOutput::open(int rate, std::string* error) {
  const SdlAudioApi& api = sdl();
  if (!api.error.empty()) {
    if (error) *error = api.error;
    return nullptr;
  }
  // Lives until open returns, so failing and successful paths alike restore the error output.
  const StderrToLog quiet;
  if (api.InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (error) *error = std::string("no audio driver works (") + api.GetError() + ")";
    return nullptr;
  }
  SDL_AudioSpec want{};
  want.freq = rate;
  want.format = AUDIO_F32SYS;
  want.channels = kChannels;
  want.samples = 1024;
  want.callback = &DeviceAudioOutput::callback;
  // The output object is made after the device opens: the callback is held off until then by
  // the device starting paused.
  auto holder = std::make_unique<DeviceAudioOutput*>(nullptr);
  // The callback gets the address of a pointer because the output does not exist yet; while that
  // pointer is null the callback plays silence.
  want.userdata = holder.get();
  SDL_AudioSpec got{};
  // Only the frequency may differ from the request, so got.freq is used from here on; SDL converts
  // other differences, and the callback can rely on stereo floats.
  const SDL_AudioDeviceID device = api.OpenAudioDevice(nullptr, 0, &want, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device == 0) {
    if (error) *error = std::string("no audio device opens (") + api.GetError() + ")";
    // Balances the successful InitSubSystem, as no output exists whose destructor would do it.
    api.QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  const char* driver = api.GetCurrentAudioDriver();
  std::unique_ptr<DeviceAudioOutput> out(
      new DeviceAudioOutput(device, got.freq, got.samples, driver ? driver : "unknown"));
  *holder = out.get();
  // Moving the unique_ptr leaves the pointer it owns at the same address, so the userdata given to
  // SDL stays valid.
  out->holder_ = std::move(holder);
  detail::CountAudioDevice(1);
  api.PauseAudioDevice(device, 0);
  return out;
}

// At 48000 Hz with 1024-frame buffers the target is max(4800, 3072) = 4800 frames; at 22050 Hz it
// is max(2205, 3072) = 3072. The ring gets room for at least twice the target.
DeviceAudioOutput::DeviceAudioOutput(uint32_t device, int rate, int device_frames, std::string driver)
    : device_(device),
      rate_(rate),
      // A tenth of a second, and at least three device buffers, waits in the ring.
      target_frames_(std::max<int64_t>(rate / 10, int64_t{3} * device_frames)),
      driver_(std::move(driver)),
      ring_(static_cast<size_t>(target_frames_ * 2 * kChannels)) {}

// The device is closed first because the callback uses holder_ and ring_, which are destroyed
// after this body.
DeviceAudioOutput::~DeviceAudioOutput() {
  // Closing waits for a running callback to return.
  sdl().CloseAudioDevice(device_);
  sdl().QuitSubSystem(SDL_INIT_AUDIO);
  detail::CountAudioDevice(-1);
}

void DeviceAudioOutput::set_paused(bool paused) { sdl().PauseAudioDevice(device_, paused ? 1 : 0); }

void DeviceAudioOutput::callback(void* user, uint8_t* stream, int bytes) {
  DeviceAudioOutput* self = *static_cast<DeviceAudioOutput**>(user);
  std::span<float> out(reinterpret_cast<float*>(stream), static_cast<size_t>(bytes) / sizeof(float));
  if (AudioOutputHeld()) {  // suspended (Ctrl-Z): silence, and the ring keeps what waits
    std::fill(out.begin(), out.end(), 0.0f);
    if (self) self->held_.fetch_add(static_cast<int64_t>(out.size() / kChannels), std::memory_order_relaxed);
    return;
  }
  const size_t got = self ? self->ring_.read(out) : 0;
  // SDL2 does not clear the buffer it hands over, so the part the ring could not supply has to be
  // written.
  std::fill(out.begin() + static_cast<std::ptrdiff_t>(got), out.end(), 0.0f);
  if (!self) return;
  self->played_.fetch_add(static_cast<int64_t>(out.size() / kChannels), std::memory_order_relaxed);
  if (got < out.size())
    self->underruns_.fetch_add(static_cast<int64_t>((out.size() - got) / kChannels), std::memory_order_relaxed);
}

#else

std::unique_ptr<DeviceAudioOutput> DeviceAudioOutput::open(int, std::string* error) {
  if (error) *error = "this kel was built without SDL2, so it has no audio device output";
  return nullptr;
}
DeviceAudioOutput::~DeviceAudioOutput() = default;
void DeviceAudioOutput::set_paused(bool) {}
void DeviceAudioOutput::callback(void*, uint8_t*, int) {}
DeviceAudioOutput::DeviceAudioOutput(uint32_t device, int rate, int, std::string driver)
    : device_(device), rate_(rate), target_frames_(0), driver_(std::move(driver)), ring_(1) {}

#endif

// The frame time is ignored: with a target of 4800 frames and 3000 waiting, 1800 are wanted.
int64_t DeviceAudioOutput::frames_wanted(double) {
  const auto waiting = static_cast<int64_t>(ring_.readable() / kChannels);
  return std::max<int64_t>(0, target_frames_ - waiting);
}

void DeviceAudioOutput::submit(std::span<const float> samples) {
  // The ring takes only what fits, while the recording gets the whole block either way.
  ring_.write(samples);
  record(samples);
}

}  // namespace engine
