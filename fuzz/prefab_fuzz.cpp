// libFuzzer harness: arbitrary bytes read as a prefab and as a scene, the objects built in an
// engine instance (every engine component type registered, their Awake run) and a frame stepped
// with them, then destroyed.
#include <memory>
#include <string_view>

#include "decoder_fuzz.h"
#include "engine/content/prefab.h"
#include "engine/object/clock.h"
#include "engine/object/runtime.h"
#include "engine/scene/prefab_build.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kel::fuzz::quiet_log();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const bool scene : {false, true}) {
    auto parsed = scene ? engine::parse_scene(text, "fuzz.scene") : engine::parse_prefab(text, "fuzz.prefab");
    if (!parsed) continue;
    engine::ManualClock clock;
    engine::Runtime rt(clock);
    (void)engine::build_objects(rt, *parsed, {});
    rt.step(1.0 / 30);
  }
  return 0;
}
