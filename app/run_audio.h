// The sound options of kel run: where the mixed sound goes (--audio null|device|auto) and the
// WAV file that receives a copy of it (--audio-out).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace engine {
class Runtime;
}

namespace kel::app {

struct AudioOptions {
  std::string mode = "auto";
  std::optional<std::string> out;
};

// The options' lines for kel run's usage text.
extern const char* const kAudioUsage;

// Takes --audio MODE or --audio-out FILE.wav at args[i], moving i onto its value. Returns -1 when
// args[i] is neither, 0 when it was taken, 2 after printing a usage error.
int parse_audio_option(std::span<const std::string_view> args, size_t& i, AudioOptions& o);

// Gives the runtime its sound output: the audio device for "device", and for "auto" when the game
// shows on the terminal; the null output (no device, time still moves) otherwise, and when no
// device opens, with one warning. Starts the --audio-out recording; a file that cannot be written
// is logged as an error and the run goes on without it.
void start_audio(const AudioOptions& o, bool terminal, engine::Runtime& runtime);

}  // namespace kel::app
