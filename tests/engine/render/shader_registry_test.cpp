// The shaders materials name: the built-in ones, unknown names, and shaders added later.
#include "engine/render/shader_registry.h"

#include <gtest/gtest.h>

#include "engine/object/runtime.h"
#include "engine/render/gpu_skinning_reference.h"

namespace {

using engine::Color;

// Runs colours through the shader functions a registry hands out and checks how names are looked
// up. A table of colours goes through FindOrDefault and the returned cell function, which changes
// the colour in place. Later tests register shaders on a runtime's own registry, using this
// inversion as an easily recognised effect, and look at the sources stored for the skinning
// shader.
void invert(Color& c) { c = {1 - c.r, 1 - c.g, 1 - c.b, c.a}; }

struct ShadeCase {
  const char* shader;
  Color in, out;
};
// Pure red and pure green expose the grey weights 0.299 and 0.587. White must stay white, so the
// three weights add up to 1 and blue's is 0.114.
const ShadeCase kShades[] = {
    {"UI/Default", {0.2f, 0.4f, 0.6f, 0.5f}, {0.2f, 0.4f, 0.6f, 0.5f}},
    {"UI/ImageGreyShader", {1, 0, 0, 1}, {0.299f, 0.299f, 0.299f, 1}},
    {"UI/ImageGreyShader", {0, 1, 0, 0.25f}, {0.587f, 0.587f, 0.587f, 0.25f}},
    {"UI/ImageGreyShader", {1, 1, 1, 1}, {1, 1, 1, 1}},
    {"UI/SomethingGrey", {1, 0, 0, 1}, {1, 0, 0, 1}},  // not registered: the default
    {"", {0, 0, 1, 1}, {0, 0, 1, 1}},
};

TEST(ShaderRegistry, BuiltInShadersAndUnknownNamesShadeACellPixel) {
  const engine::ShaderRegistry shaders;
  for (const auto& c : kShades) {
    Color got = c.in;
    // A shader may have no cell function; the colour then stays as it was.
    if (auto* shade = shaders.FindOrDefault(c.shader).cell) shade(got);
    EXPECT_NEAR(got.r, c.out.r, 1e-5f) << c.shader;
    EXPECT_NEAR(got.g, c.out.g, 1e-5f) << c.shader;
    EXPECT_NEAR(got.b, c.out.b, 1e-5f) << c.shader;
    // Alpha is compared exactly because shading must pass it through, while the channels allow for
    // float rounding.
    EXPECT_EQ(got.a, c.out.a) << c.shader;
  }
  // Find reports an unknown name as null, while FindOrDefault falls back to UI/Default for the
  // same name.
  EXPECT_EQ(shaders.Find("UI/SomethingGrey"), nullptr);
  EXPECT_EQ(shaders.FindOrDefault("UI/SomethingGrey").name, "UI/Default");
}

TEST(ShaderRegistry, OneRegistryPerEngineInstanceThatTakesNewShadersAndReplacements) {
  engine::ManualClock clock;
  engine::Runtime rt{clock};
  engine::ShaderRegistry& shaders = engine::ShaderRegistry::of(rt);
  // Asking twice for the same runtime must give the same object, or a registration would be lost
  // to later callers.
  EXPECT_EQ(&engine::ShaderRegistry::of(rt), &shaders);
  shaders.Register({"Game/Invert", &invert, {}, "void main() {}"});
  ASSERT_NE(shaders.Find("Game/Invert"), nullptr);
  EXPECT_EQ(shaders.Find("Game/Invert")->fragmentSource, "void main() {}");
  shaders.Register({"UI/ImageGreyShader", &invert, {}, {}});  // a game's own grey replaces the built-in one
  Color c{1, 0, 0, 1};
  shaders.Find("UI/ImageGreyShader")->cell(c);
  // Red inverted is cyan with alpha kept; the built-in grey would have given 0.299 in each
  // channel.
  EXPECT_EQ(c, (Color{0, 1, 1, 1}));

  engine::ManualClock other_clock;
  engine::Runtime other{other_clock};
  // A second runtime has a registry of its own, so the shader registered above is not found there.
  EXPECT_EQ(engine::ShaderRegistry::of(other).Find("Game/Invert"), nullptr);
}

}  // namespace

TEST(ShaderRegistry, TheSkinningShaderIsRegisteredByNameWithItsGlsl) {
  const engine::ShaderRegistry shaders;
  const engine::Shader* skin = shaders.Find(engine::kGpuSkinningShader);
  ASSERT_NE(skin, nullptr);
  // Pins the constant to the literal name, since materials refer to shaders by string.
  EXPECT_EQ(skin->name, "GPUSkinning/Unlit");
  EXPECT_TRUE(skin->skinning);
  EXPECT_NE(skin->vertexSource.find("uniform sampler2D _GPUSkinning_TextureMatrix;"), std::string::npos);
  EXPECT_NE(skin->fragmentSource.find("_MainTex"), std::string::npos);
  EXPECT_FALSE(shaders.Find("UI/Default")->skinning);
}
