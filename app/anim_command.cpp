// kel anim bake MODEL.gltf -o DIR [--name NAME] [--fps N] [--once CLIP]...
#include <charconv>
#include <cstdio>
#include <string>

#include "anim/gltf_baker.h"
#include "app/commands.h"

namespace kel::app {

namespace {

constexpr const char* kAnimUsage =
    "usage: kel anim bake MODEL.gltf -o DIR [--name NAME] [--fps N] [--once CLIP]...\n"
    "\n"
    "bake    samples the animations of a skinned glTF 2.0 model (.gltf or .glb) into bone matrices\n"
    "        and writes the baked animation for GPU skinning into DIR (see docs/asset-formats.md):\n"
    "        NAME.gpuanim.json, NAME.mesh.json, NAME_matrices.bytes, NAME.mat and NAME.prefab (an\n"
    "        object with a GpuAnimationController that plays the first clip)\n"
    "          -o DIR        where the files go\n"
    "          --name NAME   the files' stem (default: the model's file name without extension)\n"
    "          --fps N       frames a second to sample at (default 30)\n"
    "          --once CLIP   the clip plays once and holds its last frame (default: clips loop)\n";

// Points to the help instead of printing it, and returns 2 for the caller to pass on.
int usage_error(const std::string& message) {
  std::fprintf(stderr, "kel anim: %s (try 'kel anim --help')\n", message.c_str());
  return 2;
}

}  // namespace

int anim_command(std::span<const std::string_view> args) {
  // The same text serves two cases: asked for, it goes to standard output with code 0; with no
  // arguments at all it is an error, so it goes to standard error with code 2.
  if (args.empty() || args[0] == "-h" || args[0] == "--help") {
    std::fputs(kAnimUsage, args.empty() ? stderr : stdout);
    return args.empty() ? 2 : 0;
  }
  if (args[0] != "bake") return usage_error("unknown subcommand '" + std::string(args[0]) + "'");
  anim::BakeOptions o;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string_view a = args[i];
    // Takes the argument after the current option and moves i onto it, so the loop goes on behind
    // the value. It prints the usage error itself when the value is missing or empty, which is why
    // callers just return 2 on null. The pointer leads into args and is good for the whole call.
    auto value = [&](const char* what) -> const std::string_view* {
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        usage_error(std::string(a) + " needs " + what);
        return nullptr;
      }
      return &args[++i];
    };
    if (a == "-o") {
      auto v = value("a folder");
      if (!v) return 2;
      o.out_dir = std::string(*v);
    } else if (a == "--name") {
      auto v = value("a name");
      if (!v) return 2;
      o.name = std::string(*v);
    } else if (a == "--once") {
      auto v = value("a clip name");
      if (!v) return 2;
      // Unlike the other options, --once adds up: each use appends one more clip name.
      o.once.emplace_back(*v);
    } else if (a == "--fps") {
      auto v = value("a number of frames a second");
      if (!v) return 2;
      float fps = 0;
      // The whole value must be a number: for '30fps' parsing stops at 'f', before the end, and
      // the value is refused. Writing !(fps > 0) instead of fps <= 0 also refuses NaN, and the
      // upper limit refuses infinity.
      auto r = std::from_chars(v->data(), v->data() + v->size(), fps);
      if (r.ec != std::errc() || r.ptr != v->data() + v->size() || !(fps > 0) || fps > 1000)
        return usage_error("--fps needs a number above 0 and at most 1000, not '" + std::string(*v) + "'");
      o.frameRate = fps;
    } else if (!a.empty() && a[0] == '-') {
      return usage_error("unknown option '" + std::string(a) + "'");
    } else if (o.model.empty()) {
      // An empty model string doubles as 'not given yet', here and in the check after the loop.
      o.model = std::string(a);
    } else {
      return usage_error("one model at a time ('" + std::string(a) + "' is a second)");
    }
  }
  if (o.model.empty()) return usage_error("bake needs a model (.gltf or .glb)");
  if (o.out_dir.empty()) return usage_error("bake needs -o DIR");
  anim::BakeReport report;
  std::string error;
  // A failed bake fills error and ends with code 1; the report is read only after success.
  if (!anim::bake_gltf(o, report, error)) {
    std::fprintf(stderr, "kel anim bake: %s\n", error.c_str());
    return 1;
  }
  std::printf("baked %s: %d bones, %d vertices, %d triangles, matrix texture %d x %d\n", report.name.c_str(),
              report.bones, report.vertices, report.triangles, report.textureWidth, report.textureHeight);
  for (const auto& clip : report.clips) std::printf("  clip %s\n", clip.c_str());
  for (const auto& file : report.files) std::printf("  wrote %s\n", file.c_str());
  return 0;
}

}  // namespace kel::app
