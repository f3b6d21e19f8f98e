/*
 * Parses the sound options of the run command and sets up the runtime's sound output from them.
 * parse_audio_option is called from the run command's argument loop and fills AudioOptions;
 * start_audio later turns these into a device or null output, starts the recording on it and hands
 * it to the runtime's audio system. Wrong options are refused while parsing, but a missing sound
 * device or a failed recording does not stop the game.
 */
#include "app/run_audio.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include "engine/audio/audio_system.h"
#include "engine/audio/device_audio_output.h"
#include "engine/base/logger.h"
#include "engine/object/runtime.h"

namespace kel::app {

namespace {
// Asked of the device and used for the null output; the log line reports the rate the device
// really has.
constexpr int kRate = 48000;

int audio_usage_error(const std::string& message) {
  std::fprintf(stderr, "kel run: %s (try 'kel run --help')\n", message.c_str());
  return 2;
}
}  // namespace

const char* const kAudioUsage =
    "\nSound:\n"
    "  --audio null|device|auto\n"
    "                        where the sound goes: nowhere (null: positions and fades still move\n"
    "                        with the frame clock), the sound card, or auto (the default): the sound\n"
    "                        card on the terminal, null headless or when no device opens\n"
    "  --audio-out FILE.wav  also write the sound that was played to FILE.wav (16-bit stereo)\n";

int parse_audio_option(std::span<const std::string_view> args, size_t& i, AudioOptions& o) {
  const std::string_view a = args[i];
  if (a != "--audio" && a != "--audio-out") return -1;
  // i moves only once a value is known to follow.
  if (i + 1 >= args.size() || args[i + 1].empty()) {
    return audio_usage_error(std::string(a) + (a == "--audio" ? " needs null, device or auto" : " needs a .wav file"));
  }
  const std::string v(args[++i]);
  if (a == "--audio") {
    if (v != "null" && v != "device" && v != "auto") {
      return audio_usage_error("--audio is null, device or auto, not '" + v + "'");
    }
    o.mode = v;
    return 0;
  }
  namespace fs = std::filesystem;
  const fs::path path(v);
  if (path.extension() != ".wav") return audio_usage_error("--audio-out writes a .wav file, not '" + v + "'");
  std::error_code ec;
  const fs::path folder = path.parent_path();
  // Checked now so a mistyped folder stops the command before the game starts. A bare file name
  // has an empty parent path and means the current folder, so it skips the test.
  if (!folder.empty() && !fs::is_directory(folder, ec)) {
    return audio_usage_error("--audio-out: no folder '" + folder.string() + "' to write '" + v + "' in");
  }
  o.out = v;
  return 0;
}

void start_audio(const AudioOptions& o, bool terminal, engine::Runtime& runtime) {
  std::unique_ptr<engine::AudioOutput> output;
  if (o.mode == "device" || (o.mode == "auto" && terminal)) {
    std::string why;
    output = engine::DeviceAudioOutput::open(kRate, &why);
    if (output) {
      engine::log().info("kel run: sound plays on the " + output->name() + " at " +
                         std::to_string(output->sample_rate()) + " Hz");
    } else {
      engine::log().warning("kel run: no sound: " + why + "; the game runs silent");
    }
  }
  // Also the fallback after a device failed to open, so output is set from here on.
  if (!output) output = std::make_unique<engine::NullAudioOutput>(kRate);
  if (o.out) {
    std::string why;
    // Recording is started before the output is moved into the audio system, after which this
    // pointer is empty.
    if (!output->record_to(*o.out, &why)) engine::log().error("kel run: --audio-out: " + why);
  }
  engine::audio_system(runtime).set_output(std::move(output));
}

}  // namespace kel::app
