// The platform of a desktop host. Device facts come from the operating system (the unique code is
// kept in the persistent-data folder; the screen resolution is the frontend's size in cells).
// The services answer from a sandbox when one is given, else every service answers its failure
// "not available on this platform" during the call, on the main thread. The back key is Escape:
// a press calls every listener added with addKeyBackListener, at the start of the frame.
#pragma once

#include <memory>

#include "engine/platform/platform.h"
#include "sdk/sdk_sandbox.h"

namespace engine {
class Runtime;
}

namespace kel::sdk {

inline constexpr const char* kNotAvailable = "not available on this platform";

std::unique_ptr<engine::Platform> make_desktop_platform(engine::Runtime& runtime,
                                                        std::shared_ptr<const SdkSandbox> sandbox = nullptr);

}  // namespace kel::sdk
