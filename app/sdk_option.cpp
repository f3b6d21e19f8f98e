/*
 * Reads the --sdk sandbox into PlatformOptions, which then carries it and the console flag to the
 * install step on a runtime.
 */
#include "app/sdk_option.h"

#include <cstdio>

#include "engine/object/runtime.h"
#include "engine/platform/platform.h"
#include "sdk/desktop_platform.h"
#include "sdk/sdk_console_overlay.h"
#include "sdk/sdk_sandbox.h"

namespace kel::app {

int load_platform_options(const std::optional<std::string>& sdkFile, bool dev, PlatformOptions& out) {
  out.console = dev;
  // Negative means carry on: without a file, out.sandbox is left untouched.
  if (!sdkFile) return -1;
  std::string error;
  out.sandbox = kel::sdk::SdkSandbox::Load(*sdkFile, error);
  if (!out.sandbox) {
    std::fprintf(stderr, "kel run: --sdk %s\n", error.c_str());
    return 2;
  }
  return -1;
}

void install_platform_options(engine::Runtime& runtime, const PlatformOptions& options) {
  // The two options are independent: --dev without --sdk installs the console and leaves the
  // platform alone.
  if (options.sandbox) engine::set_platform(runtime, kel::sdk::make_desktop_platform(runtime, options.sandbox));
  if (options.console) kel::sdk::SdkConsoleOverlay::Install(runtime);
}

}  // namespace kel::app
