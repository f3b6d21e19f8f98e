// The shaders materials name, by name: one registry per engine instance. Each shader says how it
// draws on the cell raster (the CPU compositor of the terminal, headless and window frontends);
// a GPU program can sit beside that in the same entry. A material whose shader is not registered
// draws as "UI/Default".
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "engine/base/math.h"

namespace engine {

class Runtime;

struct Shader {
  std::string name;
  // Turns the sampled colour of one pixel (texture times vertex colour times tint, 0..1) into
  // the colour drawn. Null draws the sampled colour as it is.
  void (*cell)(Color& rgba) = nullptr;
  // GLSL sources for a window that draws with the GPU; empty when the shader has none.
  std::string vertexSource, fragmentSource;
  // Scene meshes drawn with it are moved by the bone matrices its material's shader values name
  // (GpuSkinningReference on the CPU, the GLSL on the GPU).
  bool skinning = false;
};

class ShaderRegistry {
 public:
  // Holds the built-in shaders: "UI/Default" (the sampled colour), "UI/ImageGreyShader" (its
  // luminance as a grey level, alpha kept) and "GPUSkinning/Unlit" (gpu_skinning_shader.h).
  ShaderRegistry();

  // The registry of `runtime`, made on first use.
  static ShaderRegistry& of(Runtime& runtime);

  // Adds `shader`, or replaces the one of the same name.
  void Register(Shader shader);
  // The shader named `name`; nullptr when none is.
  const Shader* Find(std::string_view name) const;
  // The shader named `name`, or "UI/Default" when none is.
  const Shader& FindOrDefault(std::string_view name) const;

 private:
  std::map<std::string, Shader, std::less<>> shaders_;
};

// The luminance of a colour (ITU-R BT.601 weights), as the grey shader draws it.
inline float luminance(const Color& c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

}  // namespace engine
