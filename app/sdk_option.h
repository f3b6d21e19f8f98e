// kel run's platform options: --sdk FILE.json (the platform services answer from that sandbox,
// read and checked before the run starts) and, in a --dev run, the platform console (F12).
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace engine {
class Runtime;
}
namespace kel::sdk {
class SdkSandbox;
}

namespace kel::app {

struct PlatformOptions {
  std::shared_ptr<const kel::sdk::SdkSandbox> sandbox;
  bool console = false;
};

// Reads the sandbox file, if any. A non-negative return is the exit code to leave with (2, the
// file's problem printed, when it is refused).
int load_platform_options(const std::optional<std::string>& sdkFile, bool dev, PlatformOptions& out);
// After the host is prepared on `runtime` and before the first scene loads.
void install_platform_options(engine::Runtime& runtime, const PlatformOptions& options);

}  // namespace kel::app
