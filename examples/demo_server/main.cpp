// kel-demo-server: the demo game's login, game and content servers, in one process, each started
// by giving its port (0: any free port). See `kel-demo-server --help`.
#include <signal.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "accounts.h"
#include "content_service.h"
#include "frame_listener.h"
#include "game_service.h"
#include "login_service.h"
#include "server_log.h"
#include "session_token.h"
#include "update/atomic_file.h"

namespace {

constexpr const char* kUsage = R"(usage: kel-demo-server [options]
       kel-demo-server hash-password NAME      (reads the password from the input; prints an accounts line)

Starts the servers whose port is given (0 picks a free port); stops on SIGTERM or SIGINT.
  --login-port N       the login server (needs --accounts and --session-key)
  --game-port N        the game server (needs --world and --session-key)
  --content-port N     the content server over HTTP (needs --content)
  --host ADDRESS       the address to listen on (default 127.0.0.1)
  --accounts FILE      accounts, "NAME HASH" lines (see hash-password)
  --world FILE         the game world (map, enemies, shop), JSON
  --session-key FILE   the key login and game server share for tokens; made when missing
  --content DIR        the folder the content server serves
  --cut PATH:BYTES[:TIMES]
                       cut the transfer of PATH (relative to --content) after BYTES body bytes,
                       TIMES times (default 1); may be given more than once
  --seed N             the fights' random seed (default: random)
  --state DIR          keep every player's state in DIR (ACCOUNT.json), so a restarted game
                       server goes on where it stopped; without it, state lasts as long as the process
  --ports-file FILE    written once every server listens: "login=N", "game=N", "content=N" lines
)";

// A port is optional because 0 is a valid choice: an empty one means the server is not started.
// For the file and folder names an empty string means not given.
struct Options {
  std::optional<int> loginPort, gamePort, contentPort;
  std::string host = "127.0.0.1";
  std::string accounts, world, sessionKey, content, portsFile, state;
  std::map<std::string, kel::demo::CutRule> cuts;
  std::optional<std::uint64_t> seed;
};

// Ends the process with code 2. Being [[noreturn]], it lets callers go on as if the check had
// passed, and lets Port end without a return.
[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "kel-demo-server: %s\n", why.c_str());
  std::exit(2);
}

// `used` must cover the whole text, so "80x" is refused although stoi reads 80 from it. Text that
// is no number, or too big for an int, throws and ends in the same message.
int Port(const std::string& flag, const std::string& text) {
  try {
    std::size_t used = 0;
    const int port = std::stoi(text, &used);
    if (used == text.size() && port >= 0 && port <= 65535) return port;
  } catch (const std::exception&) {
  }
  Fail(flag + " wants a port 0..65535, not '" + text + "'");
}

// For "a.bin:1000:2" the colons are at 5 and 10, so BYTES is the 4 characters from 6, "1000", and
// TIMES is 2.
std::pair<std::string, kel::demo::CutRule> Cut(const std::string& text) {
  // PATH:BYTES[:TIMES], the path itself free of ':'.
  const auto first = text.find(':');
  if (first == std::string::npos || first == 0) Fail("--cut wants PATH:BYTES[:TIMES], not '" + text + "'");
  const auto second = text.find(':', first + 1);
  kel::demo::CutRule rule;
  try {
    // Without TIMES `second` is npos and the length becomes huge; substr then stops at the end of
    // the text, and rule.times keeps its default.
    rule.afterBytes = std::stoll(text.substr(first + 1, second - first - 1));
    if (second != std::string::npos) rule.times = std::stoi(text.substr(second + 1));
  } catch (const std::exception&) {
    Fail("--cut wants PATH:BYTES[:TIMES], not '" + text + "'");
  }
  if (rule.afterBytes < 0 || rule.times < 1) Fail("--cut wants BYTES >= 0 and TIMES >= 1");
  return {text.substr(0, first), rule};
}

// Each option but --help takes one value. A repeated option overwrites the earlier value, except
// --cut, which collects one rule per path and keeps the first given for it. What the options need
// from each other is checked after the loop, so their order is free.
Options Parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    if (flag == "--help" || flag == "-h") {
      std::fputs(kUsage, stdout);
      std::exit(0);
    }
    // Tested before the flag is recognised, so a last word without a value ends here whether it is
    // known or not.
    if (i + 1 >= argc) Fail("unknown option or missing value: " + flag + " (see --help)");
    const std::string value = argv[++i];
    if (flag == "--login-port")
      o.loginPort = Port(flag, value);
    else if (flag == "--game-port")
      o.gamePort = Port(flag, value);
    else if (flag == "--content-port")
      o.contentPort = Port(flag, value);
    else if (flag == "--host")
      o.host = value;
    else if (flag == "--accounts")
      o.accounts = value;
    else if (flag == "--world")
      o.world = value;
    else if (flag == "--session-key")
      o.sessionKey = value;
    else if (flag == "--content")
      o.content = value;
    else if (flag == "--ports-file")
      o.portsFile = value;
    else if (flag == "--state")
      o.state = value;
    else if (flag == "--cut")
      o.cuts.insert(Cut(value));
    else if (flag == "--seed") {
      try {
        o.seed = std::stoull(value);
      } catch (const std::exception&) {
        Fail("--seed wants a whole number, not '" + value + "'");
      }
    } else {
      Fail("unknown option: " + flag + " (see --help)");
    }
  }
  if (!o.loginPort && !o.gamePort && !o.contentPort)
    Fail("no server to start: give --login-port, --game-port or --content-port (see --help)");
  if (o.loginPort && o.accounts.empty()) Fail("the login server needs --accounts FILE");
  if ((o.loginPort || o.gamePort) && o.sessionKey.empty()) Fail("the login and game servers need --session-key FILE");
  if (o.gamePort && o.world.empty()) Fail("the game server needs --world FILE");
  if (o.contentPort && o.content.empty()) Fail("the content server needs --content DIR");
  return o;
}

// The password comes from the first input line, without its newline, and so stays out of the
// command line that other processes may see. The accounts line goes to standard output, ready to
// be added to the file.
int HashPassword(int argc, char** argv) {
  if (argc != 3) Fail("usage: kel-demo-server hash-password NAME (the password on the input)");
  std::string password;
  std::getline(std::cin, password);
  std::string error;
  const auto line = kel::demo::Accounts::Line(argv[2], password, error);
  if (!line) Fail(error);
  std::puts(line->c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Must come before Parse, which would refuse the word as an unknown option.
  if (argc >= 2 && std::strcmp(argv[1], "hash-password") == 0) return HashPassword(argc, argv);
  const Options o = Parse(argc, argv);

  // The signals are taken by sigwait below; every thread started after this inherits the mask.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  // Has to happen before the first listener is made. In a thread without the mask, SIGTERM would
  // take its default action and end the process with no Stop. A signal that arrives during startup
  // stays pending until sigwait.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  kel::demo::ServerLog log;
  std::string error;
  std::optional<kel::demo::SessionKey> key;
  // The content server uses no tokens, so running it alone neither reads nor creates a key file.
  if (o.loginPort || o.gamePort) {
    key = kel::demo::SessionKey::LoadOrCreate(o.sessionKey, error);
    if (!key) Fail(error);
  }
  // Declared before the listeners, so destroyed after them: the listeners' callbacks refer to
  // these pointers and need the services for as long as they can run.
  std::unique_ptr<kel::demo::LoginService> loginService;
  std::unique_ptr<kel::demo::GameService> gameService;
  std::vector<std::unique_ptr<kel::demo::FrameListener>> listeners;
  std::unique_ptr<kel::demo::ContentService> content;
  std::string ports;
  try {
    if (o.loginPort) {
      auto accounts = kel::demo::Accounts::Load(o.accounts, error);
      if (!accounts) Fail(error);
      // Both services are given the same key, which is what lets the game server accept the tokens
      // the login server issues.
      loginService = std::make_unique<kel::demo::LoginService>(std::move(*accounts), *key, log);
      listeners.push_back(std::make_unique<kel::demo::FrameListener>(
          "login", o.host, *o.loginPort, [&](auto& c) { return loginService->MakeSession(c); }, log));
      // Asked of the listener rather than taken from the options, since with port 0 the number is
      // known only once it listens.
      ports += "login=" + std::to_string(listeners.back()->port()) + "\n";
      log.Line("login", "listening on " + o.host + ":" + std::to_string(listeners.back()->port()));
    }
    if (o.gamePort) {
      auto world = kel::demo::WorldData::Load(o.world, error);
      if (!world) Fail(error);
      // The seed is logged below even when it was drawn at random, so a run's number can be given
      // again with --seed.
      const std::uint64_t seed = o.seed ? *o.seed : std::random_device{}();
      // Made before the world is, because Save writes into this folder; one that already exists is
      // left as it is.
      if (!o.state.empty()) std::filesystem::create_directories(o.state);
      gameService =
          std::make_unique<kel::demo::GameService>(kel::demo::GameWorld(std::move(*world), seed, o.state), *key, log);
      listeners.push_back(std::make_unique<kel::demo::FrameListener>(
          "game", o.host, *o.gamePort, [&](auto& c) { return gameService->MakeSession(c); }, log));
      ports += "game=" + std::to_string(listeners.back()->port()) + "\n";
      log.Line("game", "listening on " + o.host + ":" + std::to_string(listeners.back()->port()) + " (seed " +
                           std::to_string(seed) + ")");
    }
    if (o.contentPort) {
      content = std::make_unique<kel::demo::ContentService>(o.content, o.host, *o.contentPort, o.cuts, log);
      ports += "content=" + std::to_string(content->port()) + "\n";
      log.Line("content", "serving " + o.content + " on http://" + o.host + ":" + std::to_string(content->port()));
    }
  } catch (const std::exception& e) {
    Fail(e.what());
  }
  // Comes after every server has been started, so whoever waits for this file can read final port
  // numbers from it. If it cannot be written, the whole process ends instead of running with ports
  // nobody was told.
  if (!o.portsFile.empty() && !kel::update::AtomicFile::Write(o.portsFile, ports, &error))
    Fail("cannot write " + o.portsFile + ": " + error);

  int signal = 0;
  // The main thread waits here for the rest of the run; the servers do their work on other
  // threads.
  sigwait(&stopSignals, &signal);
  log.Line("server", std::string("stopping on ") + (signal == SIGTERM ? "SIGTERM" : "SIGINT"));
  // Stopped by hand while the services and the log still exist, before the return destroys them.
  for (auto& l : listeners) l->Stop();
  if (content) content->Stop();
  log.Line("server", "stopped");
  return 0;
}
