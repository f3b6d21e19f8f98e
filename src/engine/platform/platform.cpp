/*
 * Keeps one platform per runtime in a subsystem that is created on first use, whether by a lookup
 * or by setting a platform. Both entry points go through the same slot, which falls back to its
 * built-in null platform while none is chosen.
 */
#include "engine/platform/platform.h"

#include "engine/object/runtime.h"

namespace engine {

namespace {

class NullPlatform final : public Platform {
 public:
  std::string CallStatic(const std::string&, const std::string&) override { return {}; }
  void CallStatic(const std::string&, const std::string&, std::vector<PlatformArg>) override {}
};

// The runtime's subsystem holding its platform; it steps the platform at every frame start.
struct PlatformSlot {
  std::unique_ptr<Platform> chosen;
  NullPlatform null;
  Platform& get() { return chosen ? *chosen : null; }
};

PlatformSlot& slot(Runtime& runtime) {
  if (PlatformSlot* s = runtime.find_subsystem<PlatformSlot>()) return *s;
  PlatformSlot& s = runtime.add_subsystem(std::make_unique<PlatformSlot>());
  // Runs once per runtime, as later calls return early above. The callback asks the slot for its
  // platform at each frame, so a replacement is stepped without registering again.
  runtime.add_frame_start([&runtime, &s] { s.get().Update(runtime); });
  return s;
}

}  // namespace

Platform& platform(Runtime& runtime) { return slot(runtime).get(); }

void set_platform(Runtime& runtime, std::unique_ptr<Platform> platform) {
  PlatformSlot& s = slot(runtime);
  // Resetting first leaves the slot empty while the old platform's destructor runs, so a lookup
  // made from there gets the null platform and not the new one.
  s.chosen.reset();
  s.chosen = std::move(platform);
}

}  // namespace engine
