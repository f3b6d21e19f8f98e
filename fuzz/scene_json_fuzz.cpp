// libFuzzer harness for scene description files (ascii/b_scenes/<id>.txt): arbitrary text goes
// through ASCIIScene::FromJson, which must either give a scene or throw its FormatError, never
// another error, and never read outside the text.
//
// Built with clang only, on request (see fuzz/CMakeLists.txt); the ordinary
// build runs it over mutated scene files in tests/ascii/motion_fuzz_replay_test.cpp.
//   cmake --build build-fuzz --target scene_json_fuzz
//   mkdir -p build-fuzz/corpus/scene_json
//   build-fuzz/fuzz/scene_json_fuzz -max_len=4096 build-fuzz/corpus/scene_json fuzz/corpus/scene_json
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ascii/ascii_scene.h"

#ifndef FUZZ_CHECK
#define FUZZ_CHECK(cond)           \
  do {                             \
    if (!(cond)) __builtin_trap(); \
  } while (0)
#endif

namespace kel::fuzz::scene_json {

inline void one_input(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const auto scene = ASCIIScene::FromJson(text, "fuzz.txt");
    FUZZ_CHECK(scene != nullptr);
    if (scene->ids) {
      for (const GridInfo& g : *scene->ids) (void)(g.x + g.y + g.contentID + g.artIndex);
    }
  } catch (const ASCIIScene::FormatError&) {
    // The one failure a bad file may give.
  }
}

}  // namespace kel::fuzz::scene_json

#ifndef SCENE_JSON_FUZZ_NO_MAIN
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kel::fuzz::scene_json::one_input(data, size);
  return 0;
}
#endif
