// kel pack SOURCE -o PACKAGE [--sign KEYFILE] | kel pack --keygen KEYFILE
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>

#include "app/commands.h"
#include "pack/packer.h"

namespace kel::app {

namespace {

constexpr const char* kPackUsage =
    "usage: kel pack SOURCE -o PACKAGE [--sign KEYFILE]\n"
    "       kel pack --keygen KEYFILE\n"
    "\n"
    "Builds a package from a game's source tree: SOURCE/bundles/<bundle path>/<assets> (one bundle per\n"
    "folder, named by its path in lower case; bundle.json declares {\"dependencies\": [...]}),\n"
    "SOURCE/LuaScripts (also packed into the bundle luascript/b_lua), SOURCE/Resources and SOURCE/Scenes;\n"
    "each SOURCE/art/NAME.txt (art text) or NAME.xp is built into the motion ascii/b_motions/NAME.bytes.\n"
    "Every script is compiled first: one that does not compile fails the pack with its file and line.\n"
    "\n"
    "  -o, --output PACKAGE  the package folder to write (new, empty, or an earlier package)\n"
    "  --sign KEYFILE        sign StreamingAssets/AssetsVersion.json with this secret key; the package's\n"
    "                        Resources/GameConfig.json then names its public key (m_ContentPublicKey), so\n"
    "                        the game takes content updates signed by this key only\n"
    "  --keygen KEYFILE      write a new key pair: KEYFILE (secret) and KEYFILE.pub (public)\n";

// Prints the message with the full usage and returns 2, the exit code for bad usage.
int usage_error(const std::string& message) {
  std::fprintf(stderr, "kel pack: %s\n%s", message.c_str(), kPackUsage);
  return 2;
}

}  // namespace

// Collects the arguments first and then does one of two jobs: write a key pair, or build a
// package. Which arguments are needed depends on the job, so that is checked after the loop.
int pack_command(std::span<const std::string_view> args) {
  std::optional<std::string> source, output, sign, keygen;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view a = args[i];
    // Stores the argument after the current option and moves i onto it. It returns false only when
    // nothing follows, and leaves the message to the caller, as the wording differs by option.
    auto value = [&](std::optional<std::string>& into) -> bool {
      if (i + 1 >= args.size()) return false;
      into = std::string(args[++i]);
      return true;
    };
    // Help is answered as soon as the loop reaches it; an error in an earlier argument is reported
    // first.
    if (a == "-h" || a == "--help") {
      std::fputs(kPackUsage, stdout);
      return 0;
    } else if (a == "-o" || a == "--output") {
      if (!value(output)) return usage_error("-o needs a folder");
    } else if (a == "--sign") {
      if (!value(sign)) return usage_error("--sign needs a key file");
    } else if (a == "--keygen") {
      if (!value(keygen)) return usage_error("--keygen needs a file name");
    } else if (!a.empty() && a[0] == '-') {
      return usage_error("unknown option '" + std::string(a) + "'");
    } else if (!source) {
      source = std::string(a);
    } else {
      return usage_error("one SOURCE only (got '" + *source + "' and '" + std::string(a) + "')");
    }
  }
  // Progress goes to standard error, so that is the stream tested. With it redirected, no progress
  // line or escape sequence is written, and logs stay readable.
  const bool terminal = isatty(STDERR_FILENO) == 1;
  try {
    if (keygen) {
      // A key pair is made on its own: combining --keygen with packing arguments is refused before
      // a key file is written.
      if (source || output || sign) return usage_error("--keygen takes no other arguments");
      pack::write_key_pair(*keygen);
      std::printf("kel pack: wrote %s (secret, keep it private) and %s.pub\n", keygen->c_str(), keygen->c_str());
      return 0;
    }
    if (!source) return usage_error("missing SOURCE");
    if (!output) return usage_error("missing -o PACKAGE");
    // The sign option is handed on as an optional; without --sign it is empty.
    pack::PackOptions options{*source, *output, sign, {}};
    if (terminal) {
      // Returns to the start of the line and clears it before each step, so a short name leaves no
      // rest of a longer one. With no newline, the line is rewritten in place, e.g. 'kel pack:
      // [3/12] ...'.
      options.progress = [](int i, int n, const std::string& name) {
        std::fprintf(stderr, "\r\x1b[Kkel pack: [%d/%d] %s", i, n, name.c_str());
      };
    }
    auto result = pack::pack(options);
    // Wipes the last progress line, so the result starts on a clean line.
    if (terminal) std::fputs("\r\x1b[K", stderr);
    std::printf("kel pack: %d bundles, %d assets -> %s%s\n", result.bundles, result.assets, output->c_str(),
                result.signed_version ? " (signed)" : "");
    return 0;
  } catch (const std::exception& e) {
    // A throw can leave a progress line standing, so the failure path clears it too before
    // printing the error.
    if (terminal) std::fputs("\r\x1b[K", stderr);
    std::fprintf(stderr, "kel pack: %s\n", e.what());
    return 1;
  }
}

}  // namespace kel::app
