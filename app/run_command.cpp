// kel run PACKAGE [--frontend auto|terminal|headless] [--frames N] [--fixed-dt] [--data DIR]
//                 [--dev] [--screenshot FILE.png|.txt|.ansi] [--input FILE] [--log FILE] [--size COLSxROWS]
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/commands.h"
#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/object/runtime.h"
#include "engine/scene/scene_manager.h"
#include "frontend/headless_frontend.h"
#include "frontend/input_script.h"
#include "frontend/screenshot.h"
#include "frontend/terminal_frontend.h"
#include "shell/setup/host_setup.h"

namespace kel::app {

namespace {

namespace fs = std::filesystem;

constexpr const char* kRunUsage =
    "usage: kel run PACKAGE [options]\n"
    "\n"
    "Runs a game package: opens its scene \"Entrance\" (or, without one, its first scene by name) and\n"
    "shows it until the application quits.\n"
    "\n"
    "  --frontend auto|terminal|headless\n"
    "                        where to show it: the terminal, or nowhere (headless); auto (the default)\n"
    "                        takes the terminal when standard input and output are one\n"
    "  --frames N            stop after N frames (the application quits at the end of frame N)\n"
    "  --fixed-dt            every frame advances time by exactly 1/30 s and nothing waits: runs are\n"
    "                        deterministic and as fast as the machine allows\n"
    "  --data DIR            the writable data folder (default: the user's data folder + the game)\n"
    "  --dev                 development run: scripts come from the package's plain LuaScripts/ files\n"
    "  --screenshot FILE     after the last frame, write the screen to FILE (.txt, .ansi or .png)\n"
    "  --input FILE          feed timed input from FILE, one event a line, e.g.\n"
    "                          frame 3 key F2        press and release a key\n"
    "                          frame 5 click 10 4    click the cell at column 10, row 4 (from 0, top row 0)\n"
    "                          frame 6 scroll 10 4 -1, move C R, down C R, up C R, keydown K, keyup K,\n"
    "                          text WORDS, quit      (see docs/ui.md)\n"
    "  --log FILE            also append the log to FILE\n"
    "  --size COLSxROWS      the headless screen's size (default 80x25)\n"
    "\n"
    "Without --fixed-dt frames are paced to the application's target frame rate (30 until the game\n"
    "sets one). Exit codes: 0 done, 1 failure while running, 2 bad usage or an unusable package,\n"
    "130 stopped by Ctrl-C.\n";

int usage_error(const std::string& message) {
  std::fprintf(stderr, "kel run: %s (try 'kel run --help')\n", message.c_str());
  return 2;
}

int package_error(const std::string& package, const std::string& what) {
  std::fprintf(stderr, "kel run: cannot open package '%s': %s\n", package.c_str(), what.c_str());
  return 2;
}

struct RunOptions {
  std::string package;
  std::string frontend = "auto";
  int64_t frames = 0;  // 0: until the application quits
  bool fixed_dt = false;
  std::optional<std::string> data, screenshot, input, log;
  bool dev = false;
  engine::ScreenSize size{80, 25};
};

bool parse_size(std::string_view s, engine::ScreenSize& out) {
  const size_t x = s.find('x');
  if (x == std::string_view::npos) return false;
  int w = 0, h = 0;
  auto a = std::from_chars(s.data(), s.data() + x, w);
  auto b = std::from_chars(s.data() + x + 1, s.data() + s.size(), h);
  if (a.ec != std::errc() || a.ptr != s.data() + x || b.ec != std::errc() || b.ptr != s.data() + s.size()) {
    return false;
  }
  if (w < 1 || h < 1 || w > 1000 || h > 1000) return false;
  out = {w, h};
  return true;
}

// Parses the arguments; a non-negative return is the exit code to leave with.
int parse(std::span<const std::string_view> args, RunOptions& o) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view a = args[i];
    auto value = [&](const char* what) -> std::optional<std::string> {
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        usage_error(std::string(a) + " needs " + what);
        return std::nullopt;
      }
      return std::string(args[++i]);
    };
    if (a == "-h" || a == "--help") {
      std::fputs(kRunUsage, stdout);
      return 0;
    } else if (a == "--frontend") {
      auto v = value("auto, terminal or headless");
      if (!v) return 2;
      if (*v != "auto" && *v != "terminal" && *v != "headless") {
        return usage_error("--frontend is auto, terminal or headless, not '" + *v + "'");
      }
      o.frontend = *v;
    } else if (a == "--frames") {
      auto v = value("a number of frames");
      if (!v) return 2;
      auto r = std::from_chars(v->data(), v->data() + v->size(), o.frames);
      if (r.ec != std::errc() || r.ptr != v->data() + v->size() || o.frames < 1) {
        return usage_error("--frames needs a whole number from 1, not '" + *v + "'");
      }
    } else if (a == "--fixed-dt") {
      o.fixed_dt = true;
    } else if (a == "--dev") {
      o.dev = true;
    } else if (a == "--data") {
      if (!(o.data = value("a folder"))) return 2;
    } else if (a == "--screenshot") {
      if (!(o.screenshot = value("a file (.txt, .ansi or .png)"))) return 2;
      const std::string ext = fs::path(*o.screenshot).extension().string();
      if (ext != ".txt" && ext != ".ansi" && ext != ".png") {
        return usage_error("--screenshot writes a .txt, .ansi or .png file, not '" + *o.screenshot + "'");
      }
    } else if (a == "--input") {
      if (!(o.input = value("an input script"))) return 2;
    } else if (a == "--log") {
      if (!(o.log = value("a file"))) return 2;
    } else if (a == "--size") {
      auto v = value("COLSxROWS");
      if (!v) return 2;
      if (!parse_size(*v, o.size)) return usage_error("--size is COLSxROWS (1 to 1000 each), not '" + *v + "'");
    } else if (!a.empty() && a[0] == '-') {
      return usage_error("unknown option '" + std::string(a) + "'");
    } else if (o.package.empty()) {
      o.package = std::string(a);
    } else {
      return usage_error("one PACKAGE only (got '" + o.package + "' and '" + std::string(a) + "')");
    }
  }
  if (o.package.empty()) return usage_error("missing PACKAGE");
  return -1;
}

// The scene to open: "Entrance", else the first Scenes/*.scene by name. Empty with `why` set when
// the package has none.
std::string first_scene(const std::string& package, std::string& why) {
  std::error_code ec;
  const fs::path scenes = fs::path(package) / "Scenes";
  if (fs::is_regular_file(scenes / "Entrance.scene", ec)) return "Entrance";
  std::vector<std::string> names;
  if (fs::is_directory(scenes, ec)) {
    for (const auto& e : fs::directory_iterator(scenes, ec)) {
      if (e.path().extension() == ".scene" && e.is_regular_file(ec)) names.push_back(e.path().stem().string());
    }
  }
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
  HeldConsole() : held_(std::make_shared<engine::MemorySink>()) {
    engine::log().set_console(nullptr);
    engine::log().add_sink(held_);
  }
  ~HeldConsole() {
    engine::log().remove_sink(held_);
    auto console = std::make_shared<engine::StderrSink>();
    engine::log().set_console(console);
    for (const auto& e : held_->entries()) {
      if (e.level != engine::LogLevel::Info) console->write(e.level, e.line);
    }
  }

 private:
  std::shared_ptr<engine::MemorySink> held_;
};

}  // namespace

int run_command(std::span<const std::string_view> args) {
  RunOptions o;
  if (int code = parse(args, o); code >= 0) return code;

  std::error_code ec;
  if (!fs::exists(o.package, ec)) return package_error(o.package, "no such folder");
  if (!fs::is_directory(o.package, ec)) return package_error(o.package, "not a folder");
  std::string why;
  const std::string scene = first_scene(o.package, why);
  if (scene.empty()) return package_error(o.package, why);
  const std::string scene_file = "Scenes/" + scene + ".scene";
  {
    auto text = engine::read_file((fs::path(o.package) / scene_file).string());
    if (!text) return package_error(o.package, "cannot read " + scene_file);
    auto j = nlohmann::json::parse(*text, nullptr, false);
    if (j.is_discarded()) return package_error(o.package, scene_file + " is not JSON");
    if (!j.is_object() || !j.contains("roots") || !j["roots"].is_array()) {
      return package_error(o.package, scene_file + " is not a scene (expected {\"roots\": [...]})");
    }
  }
  if (o.data && fs::exists(*o.data, ec) && !fs::is_directory(*o.data, ec)) {
    return usage_error("--data '" + *o.data + "' is not a folder");
  }

  std::optional<frontend::InputScript> script;
  if (o.input) {
    std::string error;
    script = frontend::InputScript::load(*o.input, error);
    if (!script) return usage_error("--input " + error);
  }
  std::shared_ptr<engine::FileSink> log_file;
  if (o.log) {
    try {
      log_file = std::make_shared<engine::FileSink>(*o.log);
    } catch (const std::exception& e) {
      return usage_error(std::string("--log: ") + e.what());
    }
  }

  const bool tty = ::isatty(STDIN_FILENO) == 1 && frontend::TerminalFrontend::stdout_is_terminal();
  bool use_terminal = o.frontend == "terminal" || (o.frontend == "auto" && tty);
  if (o.frontend == "terminal" && !frontend::TerminalFrontend::stdout_is_terminal()) {
    std::fprintf(stderr,
                 "kel run: --frontend terminal needs a terminal, but standard output is not one "
                 "(use --frontend headless, or leave --frontend out)\n");
    return 2;
  }

  struct LogFileScope {
    std::shared_ptr<engine::FileSink> sink;
    ~LogFileScope() {
      if (sink) engine::log().remove_sink(sink);
    }
  } log_scope{log_file};
  if (log_file) engine::log().add_sink(log_file);

  std::unique_ptr<engine::Clock> clock;
  if (o.fixed_dt) {
    clock = std::make_unique<engine::ManualClock>();
  } else {
    clock = std::make_unique<engine::SystemClock>();
  }
  int exit_code = 0;
  bool screenshot_failed = false;
  {
    std::unique_ptr<HeldConsole> held;
    std::unique_ptr<frontend::HeadlessFrontend> headless;
    std::unique_ptr<frontend::TerminalFrontend> terminal;
    engine::Frontend* shown = nullptr;
    try {
      if (use_terminal) {
        // Log lines on the terminal would be drawn over the game; elsewhere they may go on.
        if (::isatty(STDERR_FILENO) == 1) held = std::make_unique<HeldConsole>();
        terminal = std::make_unique<frontend::TerminalFrontend>();
        shown = terminal.get();
      } else {
        headless = std::make_unique<frontend::HeadlessFrontend>(o.size);
        shown = headless.get();
      }
    } catch (const std::exception& e) {
      held.reset();
      std::fprintf(stderr, "kel run: cannot use the terminal: %s\n", e.what());
      return 1;
    }
    frontend::ScriptedFrontend feed(*shown, script ? std::move(*script) : frontend::InputScript{});
    feed.set_last_frame(o.frames);

    auto runtime_owner = std::make_unique<engine::Runtime>(*clock);
    engine::Runtime& runtime = *runtime_owner;
    auto& app = runtime.application();
    app.set_package(o.package);
    app.persistentDataPath = o.data ? *o.data : engine::default_persistent_path(fs::path(o.package).filename().string());
    app.developmentRun = o.dev;
    app.targetFrameRate = 30;
    runtime.set_frontend(&feed);
    // Every host component type, the writable paths and the scripts' module texts, before the
    // first scene names any of them.
    K4Engine::PrepareHost(runtime);

    if (!engine::scene_manager(runtime).LoadScene(scene)) {
      terminal.reset();
      held.reset();
      return package_error(o.package, scene_file + " cannot be loaded (see the log above)");
    }
    const engine::ScreenSize size = feed.screen_size();
    engine::log().info("kel run: opened the scene '" + scene + "' of " + o.package + " (" +
                       (terminal ? "terminal" : "headless") + ", " + std::to_string(size.columns) + "x" +
                       std::to_string(size.rows) + (o.fixed_dt ? ", fixed time step" : "") + ")");
    runtime.run(-1, 1.0 / 30);

    const frontend::CellBuffer last = terminal ? terminal->frame() : headless->frame();
    if (terminal && terminal->interrupted()) exit_code = 130;
    runtime.set_frontend(nullptr);
    terminal.reset();       // the terminal is back before anything is printed
    runtime_owner.reset();  // the tear-down's log lines are still held
    held.reset();
    if (o.screenshot) {
      std::string error;
      if (!frontend::write_screenshot(last, *o.screenshot, error)) {
        std::fprintf(stderr, "kel run: cannot write the screenshot: %s\n", error.c_str());
        screenshot_failed = true;
      }
    }
  }
  if (screenshot_failed) return 1;
  return exit_code;
}

}  // namespace kel::app
