// kel run PACKAGE [--frontend auto|terminal|headless|window] [--frames N] [--fixed-dt [--pace]] [--data DIR]
//                 [--dev] [--screenshot FILE.png|.txt|.ansi] [--input FILE] [--log FILE] [--size COLSxROWS]
//                 [--log-level error|warning|info] [--sdk FILE.json] [--script-budget N] [--seed N]
//                 [--audio null|device|auto] [--audio-out FILE.wav]
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/commands.h"
#include "app/paced_run.h"
#include "app/run_audio.h"
#include "app/run_window.h"
#include "app/sdk_option.h"
#include "app/source_run.h"
#include "engine/base/files.h"
#include "engine/base/logger.h"
#include "engine/object/debug_lines.h"
#include "engine/object/random.h"
#include "engine/object/runtime.h"
#include "engine/scene/scene_manager.h"
#include "frontend/headless_frontend.h"
#include "frontend/input_script.h"
#include "frontend/screenshot.h"
#include "frontend/terminal_frontend.h"
#include "script/bridge/protected_call.h"
#include "script/bridge/script_budget.h"
#include "shell/config/game_config.h"
#include "shell/re_entrance.h"
#include "shell/setup/content_reload.h"
#include "shell/setup/host_setup.h"

namespace kel::app {

namespace {

namespace fs = std::filesystem;

constexpr const char* kRunUsage =
    "usage: kel run PACKAGE [options]\n"
    "\n"
    "Runs a game package: opens its scene \"Entrance\" (or, without one, its first scene by name) and\n"
    "shows it until the application quits. PACKAGE may also be a game's source tree (as kel pack reads\n"
    "it): it is packed into PACKAGE/.kel-cache/package, again whenever a file changed, and --dev then\n"
    "reads its scripts from the source tree itself.\n"
    "\n"
    "  --frontend auto|terminal|headless|window\n"
    "                        where to show it: the terminal, a window, or nowhere (headless); auto (the\n"
    "                        default) takes the terminal when standard input and output are one\n"
    "  --frames N            stop after N frames (the application quits at the end of frame N)\n"
    "  --fixed-dt            every frame advances time by exactly 1/30 s and nothing waits: runs are\n"
    "                        deterministic and as fast as the machine allows\n"
    "  --pace                with --fixed-dt: the fixed steps run in real time, 30 a second (for\n"
    "                        headless runs against real servers, whose time-outs follow the wall clock)\n"
    "  --seed N              start the engine's random numbers from N (the places copies of a looping\n"
    "                        animation start at, ...), so a --fixed-dt run repeats exactly\n"
    "  --data DIR            the writable data folder (default: the user's data folder + the game)\n"
    "  --dev                 development run: scripts come from the package's plain LuaScripts/ files\n"
    "                        (the source tree's, for a source tree), and a script saved while the game\n"
    "                        runs is reloaded into it, its state kept; for a source tree, a saved\n"
    "                        prefab, art or language file re-packs it and re-enters the game\n"
    "  --screenshot FILE     after the last frame, write the screen to FILE (.txt, .ansi or .png)\n"
    "  --input FILE          feed timed input from FILE, one event a line, e.g.\n"
    "                          frame 3 key F2        press and release a key\n"
    "                          frame 5 click 10 4    click the cell at column 10, row 4 (from 0, top row 0)\n"
    "                          frame 6 scroll 10 4 -1, move C R, down C R, up C R, keydown K, keyup K,\n"
    "                          text WORDS, quit      (see docs/ui.md)\n"
    "                        and steps on what the game logs: wait \"LOG TEXT\" [FRAMES], then\n"
    "                          after 2 key Return    2 frames after the step before\n"
    "  --log FILE            also append the log to FILE (every line, whatever --log-level says)\n"
    "  --log-level LEVEL     the least a log line must be to reach standard error: error, warning or\n"
    "                        info (default: info headless; warning in the terminal, where the log is\n"
    "                        printed once the game has given the terminal back)\n"
    "  --size COLSxROWS      the headless screen's size, and the window's first (default 80x25)\n"
    "  --debug-lines         draw the engine's debug lines over the screen\n"
    "  --sdk FILE.json       the platform services (sign-in, billing, tracking, permissions) answer\n"
    "                        as FILE says (see docs/sdk.md); without it they answer 'not available'.\n"
    "                        With --dev, F12 shows and hides the platform console (the log)\n"
    "  --script-budget N     instructions a script may run in one call from the host (an Update, a\n"
    "                        routine step, a chunk) before the call fails (default 1000000000, a few\n"
    "                        seconds; wins over the game's m_ScriptInstructionBudget)\n"
    "  --set KEY=VALUE       override the package's GameConfig: a field (--set m_CDNUrl=http://...)\n"
    "                        or one of the game's own m_Settings, which scripts read with\n"
    "                        GameConfig.Get():Setting(KEY) (--set loginServer=127.0.0.1:7001);\n"
    "                        may be given more than once\n"
    "\n"
    "Without --fixed-dt frames are paced to the application's target frame rate (30 until the game\n"
    "sets one). Exit codes: 0 done, 1 failure while running, 2 bad usage or an unusable package,\n"
    "3 a headless run in which a script error reached the host (so a game's CI catches it),\n"
    "130 stopped by Ctrl-C.\n"
    "\n"
    "In the terminal, a script error shows the error screen (C goes on, R reloads the game, Q quits);\n"
    "Ctrl-Q quits and Ctrl-C stops at any time, even while a script is stuck in a loop.\n";

// Bad usage: a short message that points to the help, as the full text is long, and exit code 2.
int usage_error(const std::string& message) {
  std::fprintf(stderr, "kel run: %s (try 'kel run --help')\n", message.c_str());
  return 2;
}

// An unusable package shares exit code 2 with bad usage, which leaves 1 for failures while
// running.
int package_error(const std::string& package, const std::string& what) {
  std::fprintf(stderr, "kel run: cannot open package '%s': %s\n", package.c_str(), what.c_str());
  return 2;
}

// What the command line asked for. parse fills it; run_command then changes package and source
// when PACKAGE turns out to be a source tree, and the later steps only read it.
struct RunOptions {
  // As typed at first; for a source tree it is replaced by the folder the tree was packed into.
  std::string package;
  std::string frontend = "auto";
  int64_t frames = 0;  // 0: until the application quits
  bool fixed_dt = false;
  // Accepted only together with fixed_dt; parse checks this after the loop, as the two may come in
  // either order.
  bool pace = false;
  std::optional<std::string> data, screenshot, input, log, sdk;
  bool dev = false;
  bool debug_lines = false;
  // Used for the headless screen and the window's first size; the terminal is opened without it.
  engine::ScreenSize size{80, 25};
  // None leaves the level to the screen: a held terminal log then prints warnings and errors, and
  // the other screens keep the console that is already set.
  std::optional<engine::LogLevel> log_level;
  std::string source;  // the source tree PACKAGE was packed from for this run; empty for a package
  AudioOptions audio;
  uint64_t script_budget = 0;              // 0: the game's or the host's
  GameConfig::Overrides config_overrides;  // --set, in order
  std::optional<uint64_t> seed;            // none: from the system's entropy
};

// Accepts exactly the names that to_string gives the levels, so the option and the log's own
// naming cannot drift apart.
std::optional<engine::LogLevel> parse_log_level(std::string_view s) {
  for (engine::LogLevel level : {engine::LogLevel::Error, engine::LogLevel::Warning, engine::LogLevel::Info})
    if (s == engine::to_string(level)) return level;
  return std::nullopt;
}

// Splits at the first 'x' and requires both halves to be whole numbers: '80x25' gives 80 and 25,
// while '80x25x2' fails because parsing the second half stops at the next 'x'. An empty half fails
// as well. The output is written only on success, so a bad value leaves the default in place.
bool parse_size(std::string_view s, engine::ScreenSize& out) {
  const size_t x = s.find('x');
  if (x == std::string_view::npos) return false;
  int w = 0, h = 0;
  auto a = std::from_chars(s.data(), s.data() + x, w);
  auto b = std::from_chars(s.data() + x + 1, s.data() + s.size(), h);
  if (a.ec != std::errc() || a.ptr != s.data() + x || b.ec != std::errc() || b.ptr != s.data() + s.size()) {
    return false;
  }
  // Signed parsing lets '-5x10' get this far; the lower limit refuses it here.
  if (w < 1 || h < 1 || w > 1000 || h > 1000) return false;
  out = {w, h};
  return true;
}

// Parses the arguments; a non-negative return is the exit code to leave with.
int parse(std::span<const std::string_view> args, RunOptions& o) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view a = args[i];
    // Returns the argument after the current option and moves i onto it. A missing or empty value
    // prints the usage error here and gives nullopt, so callers only return 2.
    auto value = [&](const char* what) -> std::optional<std::string> {
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        usage_error(std::string(a) + " needs " + what);
        return std::nullopt;
      }
      return std::string(args[++i]);
    };
    if (a == "-h" || a == "--help") {
      std::fputs(kRunUsage, stdout);
      std::fputs(kAudioUsage, stdout);
      return 0;
    } else if (a == "--frontend") {
      auto v = value("auto, terminal, headless or window");
      if (!v) return 2;
      if (*v != "auto" && *v != "terminal" && *v != "headless" && *v != "window") {
        return usage_error("--frontend is auto, terminal, headless or window, not '" + *v + "'");
      }
      o.frontend = *v;
    } else if (a == "--frames") {
      auto v = value("a number of frames");
      if (!v) return 2;
      // The end pointer test refuses trailing text such as '10x', and an overflowing number sets
      // the error code. Zero is refused because frames uses 0 for 'no limit'.
      auto r = std::from_chars(v->data(), v->data() + v->size(), o.frames);
      if (r.ec != std::errc() || r.ptr != v->data() + v->size() || o.frames < 1) {
        return usage_error("--frames needs a whole number from 1, not '" + *v + "'");
      }
    } else if (a == "--fixed-dt") {
      o.fixed_dt = true;
    } else if (a == "--pace") {
      o.pace = true;
    } else if (a == "--dev") {
      o.dev = true;
    } else if (a == "--debug-lines") {
      o.debug_lines = true;
    } else if (a == "--data") {
      // Assigns and tests in one step; on a missing value the message has been printed already.
      if (!(o.data = value("a folder"))) return 2;
    } else if (a == "--screenshot") {
      if (!(o.screenshot = value("a file (.txt, .ansi or .png)"))) return 2;
      // The kind of screenshot is checked here, not when it is written, since the file comes only
      // after the last frame and a long run would be lost on a typo. The comparison is
      // case-sensitive.
      const std::string ext = fs::path(*o.screenshot).extension().string();
      if (ext != ".txt" && ext != ".ansi" && ext != ".png") {
        return usage_error("--screenshot writes a .txt, .ansi or .png file, not '" + *o.screenshot + "'");
      }
    } else if (a == "--input") {
      if (!(o.input = value("an input script"))) return 2;
    } else if (a == "--sdk") {
      if (!(o.sdk = value("a sandbox file (.json)"))) return 2;
    } else if (a == "--log") {
      if (!(o.log = value("a file"))) return 2;
    } else if (a == "--log-level") {
      auto v = value("error, warning or info");
      if (!v) return 2;
      if (!(o.log_level = parse_log_level(*v)))
        return usage_error("--log-level is error, warning or info, not '" + *v + "'");
    } else if (a == "--script-budget") {
      auto v = value("a number of instructions");
      if (!v) return 2;
      auto r = std::from_chars(v->data(), v->data() + v->size(), o.script_budget);
      // Zero means 'not given' in RunOptions, so it cannot be asked for on the command line.
      if (r.ec != std::errc() || r.ptr != v->data() + v->size() || o.script_budget < 1) {
        return usage_error("--script-budget needs a whole number of instructions from 1, not '" + *v + "'");
      }
    } else if (a == "--seed") {
      auto v = value("a number");
      if (!v) return 2;
      // Parsed into a local first and stored once valid. Zero is a real seed, which is why the
      // option is an optional and not a number with a special value; a minus sign does not parse
      // into an unsigned type.
      uint64_t seed = 0;
      auto r = std::from_chars(v->data(), v->data() + v->size(), seed);
      if (r.ec != std::errc() || r.ptr != v->data() + v->size()) {
        return usage_error("--seed needs a whole number from 0, not '" + *v + "'");
      }
      o.seed = seed;
    } else if (a == "--size") {
      auto v = value("COLSxROWS");
      if (!v) return 2;
      if (!parse_size(*v, o.size)) return usage_error("--size is COLSxROWS (1 to 1000 each), not '" + *v + "'");
    } else if (a == "--set") {
      auto v = value("KEY=VALUE");
      if (!v) return 2;
      // Only the first '=' separates, so a value may contain more of them: 'a=b=c' sets key 'a' to
      // 'b=c'.
      const size_t eq = v->find('=');
      if (eq == std::string::npos) return usage_error("--set needs KEY=VALUE, not '" + *v + "'");
      std::string key = v->substr(0, eq), setting = v->substr(eq + 1);
      // The configuration code judges the pair and returns a reason, or an empty string to accept
      // it. An override it refuses stops the command before anything is started.
      if (std::string why = GameConfig::CheckOverride(key, setting); !why.empty())
        return usage_error("--set " + *v + ": " + why);
      // Kept as a list in the order given; a key given twice is in it twice.
      o.config_overrides.emplace_back(std::move(key), std::move(setting));
    } else if (int audio = parse_audio_option(args, i, o.audio); audio >= 0) {
      if (audio > 0) return audio;
    } else if (!a.empty() && a[0] == '-') {
      return usage_error("unknown option '" + std::string(a) + "'");
    } else if (o.package.empty()) {
      o.package = std::string(a);
    } else {
      return usage_error("one PACKAGE only (got '" + o.package + "' and '" + std::string(a) + "')");
    }
  }
  // What is missing can be told only after all arguments were seen.
  if (o.package.empty()) return usage_error("missing PACKAGE");
  if (o.pace && !o.fixed_dt) return usage_error("--pace paces the fixed steps of --fixed-dt; give both");
  // Negative means 'carry on'. The other setup steps follow the same rule, so run_command can test
  // each with `code >= 0`.
  return -1;
}

// The scene to open: "Entrance", else the first Scenes/*.scene by name. Empty with `why` set when
// the package has none.
std::string first_scene(const std::string& package, std::string& why) {
  // The error_code overloads make a missing folder or file answer false instead of throwing, so a
  // folder without Scenes ends with the message below.
  std::error_code ec;
  const fs::path scenes = fs::path(package) / "Scenes";
  // The preferred scene wins whatever other names are there.
  if (fs::is_regular_file(scenes / "Entrance.scene", ec)) return "Entrance";
  std::vector<std::string> names;
  if (fs::is_directory(scenes, ec)) {
    for (const auto& e : fs::directory_iterator(scenes, ec)) {
      if (e.path().extension() == ".scene" && e.is_regular_file(ec)) names.push_back(e.path().stem().string());
    }
  }
  // A directory is listed in no particular order; sorting makes the same package open the same
  // scene on each machine. With 'Menu.scene' and 'Battle.scene' the result is 'Battle'.
  std::sort(names.begin(), names.end());
  if (names.empty()) {
    why = "no Scenes/Entrance.scene (is this a packed package? run 'kel pack SOURCE -o DIR')";
    return {};
  }
  return names.front();
}

// Keeps the log off the terminal while it shows the game; the warnings and errors are printed
// once the terminal is back.
class HeldConsole {
 public:
  // Takes the console away and collects log lines in memory instead. Other sinks are left alone,
  // so a --log file goes on receiving lines while the console is held.
  explicit HeldConsole(engine::LogLevel minimum) : minimum_(minimum), held_(std::make_shared<engine::MemorySink>()) {
    engine::log().set_console(nullptr);
    engine::log().add_sink(held_);
  }
  ~HeldConsole() {
    // Stops collecting before the console is put back, so lines logged from here on go straight to
    // standard error and not into the held list.
    engine::log().remove_sink(held_);
    auto console = std::make_shared<engine::StderrSink>();
    engine::log().set_console(console);
    // Replays in the order logged, and only what reaches the minimum: with Warning, info lines are
    // dropped here although they were collected.
    for (const auto& e : held_->entries()) {
      if (e.level >= minimum_) console->write(e.level, e.line);
    }
  }

 private:
  // Applied when printing, not when collecting.
  engine::LogLevel minimum_;
  std::shared_ptr<engine::MemorySink> held_;
};

// Checks that the package is a folder whose first scene is a scene file, and names that scene and
// its file; a non-negative return is the exit code to leave with.
int check_package(const std::string& package, std::string& scene, std::string& scene_file) {
  // Each test has its own message, going from the folder to the contents of the scene file, so the
  // user learns which step failed. The scene name and file are filled in for loading and for later
  // messages.
  std::error_code ec;
  if (!fs::exists(package, ec)) return package_error(package, "no such folder");
  if (!fs::is_directory(package, ec)) return package_error(package, "not a folder");
  std::string why;
  scene = first_scene(package, why);
  if (scene.empty()) return package_error(package, why);
  scene_file = "Scenes/" + scene + ".scene";
  auto text = engine::read_file((fs::path(package) / scene_file).string());
  if (!text) return package_error(package, "cannot read " + scene_file);
  // Exceptions are turned off, so broken JSON gives a discarded value that the next line tests.
  auto j = nlohmann::json::parse(*text, nullptr, false);
  if (j.is_discarded()) return package_error(package, scene_file + " is not JSON");
  // The order matters: only an object may be asked for a member by name, and 'roots' is looked up
  // only once it is known to exist. The objects in the array are not examined here.
  if (!j.is_object() || !j.contains("roots") || !j["roots"].is_array()) {
    return package_error(package, scene_file + " is not a scene (expected {\"roots\": [...]})");
  }
  return -1;
}

// A --data that exists must be a folder.
int check_data_folder(const RunOptions& o) {
  std::error_code ec;
  // A folder that does not exist yet is accepted; only something else standing at that path is
  // refused.
  if (o.data && fs::exists(*o.data, ec) && !fs::is_directory(*o.data, ec)) {
    return usage_error("--data '" + *o.data + "' is not a folder");
  }
  return -1;
}

// The files the options name, opened before anything runs so that a bad one stops the run early.
struct RunFiles {
  std::optional<frontend::InputScript> script;
  std::shared_ptr<engine::FileSink> log_file;
};

// A file that was not asked for stays empty in RunFiles, and the later steps take that as 'none'.
// One that fails to open or parse counts as bad usage, code 2.
int open_files(const RunOptions& o, RunFiles& files) {
  if (o.input) {
    std::string error;
    files.script = frontend::InputScript::load(*o.input, error);
    if (!files.script) return usage_error("--input " + error);
  }
  if (o.log) {
    // The file sink reports a failed open from its constructor by throwing.
    try {
      files.log_file = std::make_shared<engine::FileSink>(*o.log);
    } catch (const std::exception& e) {
      return usage_error(std::string("--log: ") + e.what());
    }
  }
  return -1;
}

// Terminal or headless: auto takes the terminal when standard input and output are one.
int choose_frontend(const RunOptions& o, bool& use_terminal) {
  // Both ends count for auto: with input piped in, the game could not be played from the keyboard,
  // so it runs headless even if the output is a terminal. An explicit --frontend terminal is held
  // only to the output test below.
  const bool tty = ::isatty(STDIN_FILENO) == 1 && frontend::TerminalFrontend::stdout_is_terminal();
  // Stays false for 'window', which open_screen handles before it looks at this flag.
  use_terminal = o.frontend == "terminal" || (o.frontend == "auto" && tty);
  if (o.frontend == "terminal" && !frontend::TerminalFrontend::stdout_is_terminal()) {
    std::fprintf(stderr,
                 "kel run: --frontend terminal needs a terminal, but standard output is not one "
                 "(use --frontend headless, or leave --frontend out)\n");
    return 2;
  }
  return -1;
}

// Adds the --log file to the log for as long as the run lasts.
class LogFileScope {
 public:
  explicit LogFileScope(std::shared_ptr<engine::FileSink> sink) : sink_(std::move(sink)) {
    // Without --log the sink is null and this object does nothing, so run_command can create it in
    // either case.
    if (sink_) engine::log().add_sink(sink_);
  }
  ~LogFileScope() {
    if (sink_) engine::log().remove_sink(sink_);
  }
  // A copy would remove the sink when it is destroyed, while the original still counts on it being
  // attached.
  LogFileScope(const LogFileScope&) = delete;
  LogFileScope& operator=(const LogFileScope&) = delete;

 private:
  std::shared_ptr<engine::FileSink> sink_;
};

// The manual clock moves only by the step it is given, so game time does not depend on the
// machine's speed; the system clock follows real time.
std::unique_ptr<engine::Clock> make_clock(bool fixed_dt) {
  if (fixed_dt) return std::make_unique<engine::ManualClock>();
  return std::make_unique<engine::SystemClock>();
}

// Where the game shows. Members are destroyed bottom-up: the terminal is restored before the held
// log is printed.
struct Screen {
  std::unique_ptr<HeldConsole> held;
  std::unique_ptr<frontend::HeadlessFrontend> headless;
  std::unique_ptr<frontend::TerminalFrontend> terminal;
  std::unique_ptr<frontend::WindowFrontend> window;
  // Not owned: points to the one frontend open_screen created, and must not be used after that one
  // is reset.
  engine::Frontend* shown = nullptr;

  // Exactly one frontend exists after a successful open_screen, and headless is what remains when
  // the other two are null. The reference belongs to that frontend, so copy the frame before
  // tear_down.
  const frontend::CellBuffer& frame() const {
    return terminal ? terminal->frame() : window ? window->frame() : headless->frame();
  }
};

int open_screen(const RunOptions& o, bool use_terminal, Screen& screen) {
  try {
    if (o.frontend == "window") {
      // The console is replaced only when a level was given; otherwise it keeps its present
      // setting. The headless branch does the same.
      if (o.log_level) engine::log().set_console(std::make_shared<engine::StderrSink>(*o.log_level));
      // No window means exit code 1, not a fall back to another frontend.
      if (!(screen.window = open_window(o.size))) return 1;
      screen.shown = screen.window.get();
    } else if (use_terminal) {
      // Log lines on the terminal would be drawn over the game; elsewhere they may go on.
      if (::isatty(STDERR_FILENO) == 1)
        screen.held = std::make_unique<HeldConsole>(o.log_level.value_or(engine::LogLevel::Warning));
      frontend::TerminalOptions options;
      // The error screen's R: a re-entry, which boots the game again from its (edited) scripts.
      options.reload = [] { K4Engine::ReEntrance::Start(); };
      // Created after the log is held, so lines logged while the terminal is being set up do not
      // land on the screen.
      screen.terminal = std::make_unique<frontend::TerminalFrontend>(std::move(options));
      screen.shown = screen.terminal.get();
    } else {
      if (o.log_level) engine::log().set_console(std::make_shared<engine::StderrSink>(*o.log_level));
      screen.headless = std::make_unique<frontend::HeadlessFrontend>(o.size);
      screen.shown = screen.headless.get();
    }
  } catch (const std::exception& e) {
    // Gives the console back first: what was logged during the failed start is printed, and then
    // the message that explains it.
    screen.held.reset();
    std::fprintf(stderr, "kel run: cannot use the terminal: %s\n", e.what());
    return 1;
  }
  return -1;
}

// A runtime for the package that shows on `feed`, its host parts in place and no scene open yet.
std::unique_ptr<engine::Runtime> boot_runtime(const RunOptions& o, engine::Clock& clock, engine::Frontend& feed) {
  // The caller keeps the clock and the frontend alive longer than the runtime, which gets both
  // without owning them.
  auto runtime = std::make_unique<engine::Runtime>(clock);
  auto& app = runtime->application();
  app.set_package(o.package);
  // The name of the user's data folder for this game. The source tree is preferred because its
  // package lies in a cache folder with the same name for each game: source 'games/demo' gives
  // 'demo', while its package path would give 'package'. An empty name becomes 'game'.
  const std::string game = fs::path(o.source.empty() ? o.package : o.source).lexically_normal().filename().string();
  app.persistentDataPath = o.data ? *o.data : engine::default_persistent_path(game.empty() ? "game" : game);
  app.developmentRun = o.dev;
  app.sourcePath = o.source;
  // The starting rate only; the game may set its own once it runs.
  app.targetFrameRate = 30;
  runtime->set_frontend(&feed);
  // Seeded before the host is prepared and a scene is opened, so random numbers drawn from there
  // on follow from N.
  if (o.seed) engine::Random::seed(*runtime, *o.seed);
  // A fixed step repeats exactly only when a bundle opened in the background completes in the same
  // frame on every run, however busy the machine.
  runtime->set_wait_for_background_work(o.fixed_dt);
  // Every host component type, the writable paths and the scripts' module texts, before the
  // first scene names any of them.
  kel::setup::PrepareHost(*runtime);
  return runtime;
}

// One line that tells how the run was set up, for example '(headless, 80x25, fixed time step)'.
// For a source tree it names the packed folder, as package was replaced by then.
void log_opened(const RunOptions& o, const std::string& scene, const char* where, engine::ScreenSize size) {
  engine::log().info("kel run: opened the scene '" + scene + "' of " + o.package + " (" + where + ", " +
                     std::to_string(size.columns) + "x" + std::to_string(size.rows) +
                     (o.fixed_dt ? (o.pace ? ", fixed time step in real time" : ", fixed time step") : "") + ")");
}

// Stops showing the game: the terminal is back before anything is printed, and the runtime's
// tear-down logs while the console is still held.
void tear_down(Screen& screen, std::unique_ptr<engine::Runtime>& runtime) {
  // Detaches the runtime first, since the terminal it shows on goes next. The held log goes last,
  // which lets it print what the runtime logged while being destroyed. The headless screen is not
  // touched here and lasts until Screen itself ends.
  runtime->set_frontend(nullptr);
  screen.terminal.reset();
  runtime.reset();
  screen.window.reset();
  screen.held.reset();
}

// Takes a frame that was copied out before the tear-down, so an error message lands on the
// restored terminal.
bool write_last_frame(const frontend::CellBuffer& last, const std::string& path) {
  std::string error;
  if (frontend::write_screenshot(last, path, error)) return true;
  std::fprintf(stderr, "kel run: cannot write the screenshot: %s\n", error.c_str());
  return false;
}

}  // namespace

// Works in three stages: parse and check everything, open the screen and boot the runtime, then
// run, tear down and settle the exit code. The checks come first so their messages appear on a
// normal terminal and a bad option costs no start-up. The locals are declared in the order they
// depend on each other, and C++ destroys them in reverse, so an early return also takes the
// runtime down before the feed, screen and clock it uses.
int run_command(std::span<const std::string_view> args) {
  RunOptions o;
  if (int code = parse(args, o); code >= 0) return code;
  if (is_source_tree(o.package)) {
    // A --dev run packs without checking the scripts, so one that does not compile does not stop
    // it at this point.
    const SourcePack packed = pack_for_run(o.package, !o.dev);
    if (packed.package.empty())
      return package_error(o.package, "it is a source tree, and packing it failed: " + packed.error);
    if (packed.packed) std::fprintf(stderr, "kel run: packed %s into %s\n", o.package.c_str(), packed.package.c_str());
    // The original path must be saved before package is overwritten; it names the data folder and
    // is what a content reload packs again.
    o.source = o.package;
    o.package = packed.package;
  }
  // Skipped when not given, which leaves the budget to the game's configuration or the host's
  // default.
  if (o.script_budget) kel::bridge::fix_script_budget(o.script_budget, 0);
  // Set before the runtime is booted, so the overrides are in place by the time host code or
  // scripts ask for the configuration.
  GameConfig::SetOverrides(o.config_overrides);
  std::string scene, scene_file;
  if (int code = check_package(o.package, scene, scene_file); code >= 0) return code;
  if (int code = check_data_folder(o); code >= 0) return code;
  RunFiles files;
  if (int code = open_files(o, files); code >= 0) return code;
  PlatformOptions platform;
  if (int code = load_platform_options(o.sdk, o.dev, platform); code >= 0) return code;
  bool use_terminal = false;
  if (int code = choose_frontend(o, use_terminal); code >= 0) return code;

  // Declared before the screen and the runtime, so it is destroyed after them and the log file
  // also gets the lines of the tear-down.
  const LogFileScope log_scope(files.log_file);
  const std::unique_ptr<engine::Clock> clock = make_clock(o.fixed_dt);
  Screen screen;
  if (int code = open_screen(o, use_terminal, screen); code >= 0) return code;
  // Stands between the runtime and the real screen: it plays the timed input and passes the rest
  // through. Without --input it gets an empty script, so the runtime is wired the same way in both
  // cases. The script is moved out of files, which no longer holds it.
  frontend::ScriptedFrontend feed(*screen.shown, files.script ? std::move(*files.script) : frontend::InputScript{});
  // With 0 there is no last frame and the run goes on until the application quits.
  feed.set_last_frame(o.frames);

  std::unique_ptr<engine::Runtime> runtime_owner = boot_runtime(o, *clock, feed);
  engine::Runtime& runtime = *runtime_owner;
  // 'auto' picks the sound card only for a game on the terminal, which is what the second argument
  // tells; a window does not count.
  start_audio(o.audio, screen.terminal != nullptr, runtime);
  engine::DebugLines::of(runtime).set_shown(o.debug_lines);
  install_platform_options(runtime, platform);
  // Needs a source tree: a plain package has no sources to pack again.
  if (o.dev && !o.source.empty()) {
    // A changed prefab, art or language file: re-packed and re-entered.
    kel::setup::InstallContentReload(runtime, o.source, [source = o.source] {
      // The result is an error text, empty for success, so a failed pack can be reported while the
      // game goes on. The path is captured by value, so the callback does not depend on this
      // function's locals.
      const SourcePack packed = pack_for_run(source, /*check_scripts=*/false);
      return packed.package.empty() ? packed.error : std::string();
    });
  }
  // The terminal is restored first and then the held log printed, so 'the log above' in the
  // message is really above it. The runtime is destroyed on return.
  if (!engine::scene_manager(runtime).LoadScene(scene)) {
    screen.terminal.reset();
    screen.held.reset();
    return package_error(o.package, scene_file + " cannot be loaded (see the log above)");
  }
  log_opened(o, scene, screen.terminal ? "terminal" : screen.window ? "window" : "headless", feed.screen_size());
  // Both branches use steps of 1/30 s. The -1 sets no frame count here: the run ends when the
  // application quits, which --frames brings about through the feed.
  if (o.pace)
    run_paced(runtime, 1.0 / 30);
  else
    runtime.run(-1, 1.0 / 30);

  // Taken from the window's pixels, so it has to happen while the window is still open.
  if (screen.window && o.screenshot && !write_window_screenshot(*screen.window, *o.screenshot)) return 1;
  // A copy, because tear_down destroys the frontend that owns the frame.
  const frontend::CellBuffer last = screen.frame();
  // These facts, and the interrupt below, are read from the screen's pointers now; after tear_down
  // the terminal and window are null and each run would look headless.
  const bool headless = screen.terminal == nullptr && screen.window == nullptr;
  const bool windowed = screen.window != nullptr;  // its screenshot is written above, from its pixels
  int exit_code = screen.terminal && screen.terminal->interrupted() ? 130 : 0;
  const std::string input_failure = feed.failure();
  tear_down(screen, runtime_owner);
  // A failed input step only replaces code 0, so a run stopped by Ctrl-C still reports 130.
  if (!input_failure.empty() && exit_code == 0) {
    std::fprintf(stderr, "kel run: --input %s: %s; exit code 1\n", o.input->c_str(), input_failure.c_str());
    exit_code = 1;
  }
  // A screenshot that cannot be written returns at once with 1, ahead of the script error check
  // and whatever exit_code holds.
  if (o.screenshot && !windowed && !write_last_frame(last, *o.screenshot)) return 1;
  // Code 3 has the lowest rank: a headless run with a failed --input step and two script errors
  // ends with 1, and the errors are then left to the log. On the terminal or in a window, script
  // errors do not change the exit code.
  if (const size_t errors = kel::bridge::uncaught_script_errors(); headless && errors > 0 && exit_code == 0) {
    std::fprintf(stderr, "kel run: %zu script error%s reached the host (see the log above); exit code 3\n", errors,
                 errors == 1 ? "" : "s");
    exit_code = 3;
  }
  return exit_code;
}

}  // namespace kel::app
