// kel motion build SOURCE... -o MOTION.bytes | show MOTION.bytes | info MOTION.bytes
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "app/commands.h"
#include "ascii/motion_pro_helper.h"
#include "motion/motion_build.h"
#include "motion/motion_player.h"
#include "motion/motion_text.h"
#include "motion/motion_writer.h"

namespace kel::app {

namespace {

constexpr const char* kMotionUsage =
    "usage: kel motion build SOURCE... -o MOTION.bytes [image options]\n"
    "       kel motion show MOTION.bytes [--clip NAME] [--frames N] [--text]\n"
    "       kel motion info MOTION.bytes\n"
    "\n"
    "build   makes a motion file from art text files (see docs/motion-art.md) and REXPaint images\n"
    "        (.xp); clips follow the order of the sources. Image options apply to the images named\n"
    "        after them:\n"
    "          --clip NAME          the clip the images' frames join (default Idle)\n"
    "          --delay MS           frame delay in milliseconds (default 100)\n"
    "          --pivot X,Y          frame anchor (default 0,0)\n"
    "          --event JSON         the event of the next image's first frame, e.g. '{\"action\":0}'\n"
    "          --layers-as-frames   each layer of an image is a frame of its own\n"
    "          --merge-layers       one frame per image, its layers drawn over each other (default)\n"
    "show    plays the motion in the terminal, or prints its frames as art text when the output is\n"
    "        not a terminal (or with --text)\n"
    "          --clip NAME          only this clip\n"
    "          --frames N           stop after N frames at 30 frames a second\n"
    "info    lists the clips with their frame counts, sizes in cells, total delay and events\n";

// For mistakes in the arguments: prints the message with the full usage text and yields 2, so a
// caller can report and leave in one return statement.
int usage_error(const std::string& message) {
  std::fprintf(stderr, "kel motion: %s\n%s", message.c_str(), kMotionUsage);
  return 2;
}

// For failures in the work itself, such as an unreadable file. The arguments were well formed, so
// the usage text is left out and the exit code is 1.
int fail(const std::string& message) {
  std::fprintf(stderr, "kel motion: %s\n", message.c_str());
  return 1;
}

// Accepts a decimal number only if it fills the whole text. "12ms" stops at the 'm', so p is not
// end and the result is false, although out already holds 12; callers must not use out after a
// false. A leading '+' and values beyond 32 bits are refused too, while "-3" is accepted.
bool parse_int(std::string_view s, int32_t& out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  return !s.empty() && ec == std::errc() && p == end;
}

// The motion in `path`, or an empty view with the reason in `error`.
MotionProRef read_motion(const std::string& path, std::string& error) {
  // Binary mode keeps the bytes exactly as they are on disk; the whole file is read before the
  // format check runs on it.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot open the file";
    return {};
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  const std::string s = bytes.str();
  MotionProRef motion = MotionProHelper::FromBytes({reinterpret_cast<const uint8_t*>(s.data()), s.size()});
  if (!motion) error = path + ": not a motion file (its bytes fail the motion format check: damaged or cut short?)";
  return motion;
}

int build(std::span<const std::string_view> args) {
  std::vector<motion::BuildSource> sources;
  // The image options in force at this point of the command line. Options change it, and each
  // source takes a copy, so an option affects the sources after it and leaves earlier ones alone.
  motion::BuildSource settings;
  std::optional<std::string> output;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view a = args[i];
    // Takes the next argument as the option's value and moves i past it, so the loop does not read
    // it again as an option or source. It does not look at a leading dash, which lets "--pivot
    // -1,2" work. When nothing follows, it has already printed the error, so callers just return
    // 2.
    auto value = [&](const char* what) -> std::optional<std::string_view> {
      if (i + 1 >= args.size()) {
        usage_error(std::string(a) + " needs " + what);
        return std::nullopt;
      }
      return args[++i];
    };
    if (a == "-o" || a == "--output") {
      auto v = value("a file name");
      if (!v) return 2;
      output = std::string(*v);
    } else if (a == "--clip") {
      auto v = value("a clip name");
      if (!v) return 2;
      if (v->empty()) return usage_error("--clip needs a clip name");
      settings.clip = std::string(*v);
    } else if (a == "--delay") {
      auto v = value("milliseconds");
      if (!v) return 2;
      // The sign needs its own check because parse_int accepts negative numbers; 0 is allowed.
      if (!parse_int(*v, settings.delay) || settings.delay < 0) {
        return usage_error("--delay needs a whole number of milliseconds, got '" + std::string(*v) + "'");
      }
    } else if (a == "--pivot") {
      auto v = value("X,Y");
      if (!v) return 2;
      // Splits at the first comma: "3,-4" gives pivotX 3 and pivotY -4. With "1,2,3" the second
      // part is "2,3", which parse_int refuses, and an empty part such as in "5," fails as well.
      const size_t comma = v->find(',');
      if (comma == std::string_view::npos || !parse_int(v->substr(0, comma), settings.pivotX) ||
          !parse_int(v->substr(comma + 1), settings.pivotY)) {
        return usage_error("--pivot needs X,Y, got '" + std::string(*v) + "'");
      }
    } else if (a == "--event") {
      auto v = value("a JSON object");
      if (!v) return 2;
      settings.event = std::string(*v);
    } else if (a == "--layers-as-frames") {
      settings.layersAsFrames = true;
    } else if (a == "--merge-layers") {
      settings.layersAsFrames = false;
    } else if (!a.empty() && a[0] == '-') {
      return usage_error("unknown option '" + std::string(a) + "'");
    } else {
      // Stores a snapshot of the settings with this path. "--delay 50 a.xp --delay 80 b.xp" yields
      // a.xp with 50 and b.xp with 80, in that order.
      settings.path = std::string(a);
      sources.push_back(settings);
      settings.event.clear();  // an event belongs to one image
    }
  }
  // Checked after the loop because sources and -o may come in any order.
  if (sources.empty()) return usage_error("build needs at least one SOURCE");
  if (!output) return usage_error("build needs -o MOTION.bytes");
  motion::BuildResult built = motion::BuildArt(sources);
  if (!built.error.empty()) return fail(built.error);
  const std::vector<uint8_t> bytes = motion::WriteMotion(built.art);
  // The bytes go to a temporary name in the output's own folder first, and the rename then puts
  // them in place in one step. A run stopped before the rename leaves an earlier output file as it
  // was.
  const std::string temp = *output + ".tmp";
  {
    // The inner block closes the stream, and so hands over its buffered bytes, before the rename
    // below gives the file its final name.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::remove(temp.c_str());
      return fail(*output + ": cannot write the file");
    }
  }
  // When the rename fails, the temporary file is deleted so that no stray .tmp stays beside the
  // output.
  if (std::rename(temp.c_str(), output->c_str()) != 0) {
    std::remove(temp.c_str());
    return fail(*output + ": cannot write the file");
  }
  // Clips hold their own frames, so the total for the report is summed over them.
  size_t frames = 0;
  for (const auto& clip : built.art.clips) frames += clip.frames.size();
  const size_t clips = built.art.clips.size();
  std::fprintf(stderr, "kel motion: wrote %s (%zu %s, %zu %s, %zu bytes)\n", output->c_str(), clips,
               clips == 1 ? "clip" : "clips", frames, frames == 1 ? "frame" : "frames", bytes.size());
  return 0;
}

int show(std::span<const std::string_view> args) {
  std::optional<std::string> file;
  std::string clip;
  // -1 marks that --frames was not given. The check below admits only 0 and up, so a user cannot
  // enter this value.
  int32_t frames = -1;
  bool text = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view a = args[i];
    if (a == "--clip") {
      if (i + 1 >= args.size()) return usage_error("--clip needs a clip name");
      clip = std::string(args[++i]);
    } else if (a == "--frames") {
      // The value is parsed while i still points at the option; i moves on only once the number
      // has been accepted.
      if (i + 1 >= args.size() || !parse_int(args[i + 1], frames) || frames < 0) {
        return usage_error("--frames needs a number of frames");
      }
      ++i;
    } else if (a == "--text") {
      text = true;
    } else if (!a.empty() && a[0] == '-') {
      return usage_error("unknown option '" + std::string(a) + "'");
    } else if (!file) {
      file = std::string(a);
    } else {
      return usage_error("show takes one MOTION.bytes");
    }
  }
  if (!file) return usage_error("show needs MOTION.bytes");
  std::string error;
  MotionProRef motion = read_motion(*file, error);
  if (!motion) return fail(error);
  const motion::Art art = motion::ReadMotion(*motion);
  if (!clip.empty()) {
    // A name that matches no clip is reported as a failure before anything is shown. The
    // comparison is exact, including upper and lower case.
    bool found = false;
    for (const auto& c : art.clips) found = found || c.name == clip;
    if (!found) return fail(*file + ": no clip named '" + clip + "'");
  }
  // Piped or redirected output gets plain art text, as --text does on a terminal. The frame limit
  // is used only by the playing branch below.
  if (text || isatty(STDOUT_FILENO) != 1) {
    const std::string out = motion::ArtAsText(art, clip);
    // Writes by length, so the text goes out exactly as built, without format processing.
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
  }
  motion::PlayOptions options;
  options.name = *file;
  options.clip = clip;
  options.frames = frames;
  return motion::PlayInTerminal(motion, options);
}

int info(std::span<const std::string_view> args) {
  // A leading dash is refused here because info has no options; otherwise "info --x" would be
  // taken for a file name.
  if (args.size() != 1 || (!args[0].empty() && args[0][0] == '-')) return usage_error("info takes one MOTION.bytes");
  std::string error;
  MotionProRef motion = read_motion(std::string(args[0]), error);
  if (!motion) return fail(error);
  const std::string out = std::string(args[0]) + ": " + motion::ArtSummary(motion::ReadMotion(*motion));
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}

}  // namespace

int motion_command(std::span<const std::string_view> args) {
  if (args.empty()) return usage_error("a subcommand is needed");
  const std::string_view sub = args[0];
  if (sub == "-h" || sub == "--help" || sub == "help") {
    std::fputs(kMotionUsage, stdout);
    return 0;
  }
  const auto rest = args.subspan(1);
  // Help wins over everything else after the subcommand, before any argument is parsed. Even
  // "build a.xp -o -h" prints the usage and returns 0 instead of writing a file named -h.
  for (const auto a : rest) {
    if (a == "-h" || a == "--help") {
      std::fputs(kMotionUsage, stdout);
      return 0;
    }
  }
  // Each handler gets the arguments after its own name, and its result is the exit code.
  if (sub == "build") return build(rest);
  if (sub == "show") return show(rest);
  if (sub == "info") return info(rest);
  return usage_error("unknown subcommand '" + std::string(sub) + "' (build, show or info)");
}

}  // namespace kel::app
