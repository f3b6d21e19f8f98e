/*
 * Keeps the shaders of one runtime in a map by name, as a subsystem that `of` creates on first use
 * with the built-in shaders already registered.
 */
#include "engine/render/shader_registry.h"

#include <memory>

#include "engine/object/runtime.h"
#include "engine/render/gpu_skinning_shader.h"

namespace engine {

namespace {

constexpr std::string_view kDefaultShader = "UI/Default";

void grey_cell(Color& c) { c.r = c.g = c.b = luminance(c); }

}  // namespace

ShaderRegistry::ShaderRegistry() {
  // FindOrDefault relies on this entry being present.
  Register({std::string(kDefaultShader), nullptr, {}, {}});
  Register({"UI/ImageGreyShader", &grey_cell, {}, {}});
  Register(gpu_skinning_shader());
}

ShaderRegistry& ShaderRegistry::of(Runtime& runtime) {
  if (auto* found = runtime.find_subsystem<ShaderRegistry>()) return *found;
  return runtime.add_subsystem(std::make_unique<ShaderRegistry>());
}

void ShaderRegistry::Register(Shader shader) {
  // The key needs its own copy, because the shader is moved into the map with its name.
  std::string name = shader.name;
  shaders_.insert_or_assign(std::move(name), std::move(shader));
}

const Shader* ShaderRegistry::Find(std::string_view name) const {
  auto it = shaders_.find(name);
  return it == shaders_.end() ? nullptr : &it->second;
}

const Shader& ShaderRegistry::FindOrDefault(std::string_view name) const {
  if (const Shader* s = Find(name)) return *s;
  // Dereferenced without a check: the constructor registers this name and no method removes
  // entries.
  return shaders_.find(kDefaultShader)->second;
}

}  // namespace engine
