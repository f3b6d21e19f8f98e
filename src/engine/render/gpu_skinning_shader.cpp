/*
 * Holds the GLSL for both stages and packs it into a registry entry. The vertex stage turns its
 * float uniforms into integers, finds a bone's three texels and forms each output coordinate as
 * the dot product of one row with the position, whose w of 1 brings in the translation. It skips
 * zero weights and negative bones, and keeps the original position when no weight is left. These
 * rules mirror GpuSkinningReference::skin, so a change to one must be made in the other.
 */
#include "engine/render/gpu_skinning_shader.h"

#include "engine/render/gpu_skinning_reference.h"

namespace engine {

namespace {

// Pixel i of the matrix texture stands at (i mod width, i div width); a bone's rows follow one
// another from segmentation + frame x pixels-per-frame + bone x 3.
constexpr const char* kSkinningVertexSource = R"(#version 330 core
uniform sampler2D _GPUSkinning_TextureMatrix;
uniform float _GPUSkinning_NumPixelsPerFrame;
uniform vec4 _GPUSkinning_TextureSize;
uniform float _GPUSkinning_FrameIndex;
uniform float _GPUSkinning_PixelSegmentation;
uniform mat4 kel_ObjectToClip;
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 boneIndices;
layout(location = 3) in vec4 boneWeights;
out vec3 skinned;
out vec2 v_uv;
vec4 matrix_pixel(int i) {
  int w = int(_GPUSkinning_TextureSize.x);
  return texelFetch(_GPUSkinning_TextureMatrix, ivec2(i % w, i / w), 0);
}
vec3 by_bone(int bone, vec4 p) {
  int base = int(_GPUSkinning_PixelSegmentation) + int(_GPUSkinning_FrameIndex) * int(_GPUSkinning_NumPixelsPerFrame) + bone * 3;
  return vec3(dot(matrix_pixel(base), p), dot(matrix_pixel(base + 1), p), dot(matrix_pixel(base + 2), p));
}
void main() {
  vec4 p = vec4(position, 1.0);
  vec3 sum = vec3(0.0);
  float total = 0.0;
  for (int k = 0; k < 4; ++k) {
    float w = boneWeights[k];
    if (w != 0.0 && boneIndices[k] >= 0.0) {
      sum += by_bone(int(boneIndices[k]), p) * w;
      total += w;
    }
  }
  skinned = total == 0.0 ? position : sum;
  v_uv = uv;
  gl_Position = kel_ObjectToClip * vec4(skinned, 1.0);
}
)";

// Without a main texture the flag is 0 and the plain colour is used, so the sampler is not read.
// The alpha test uses the product: 0.8 from the colour times 0.6 from the texture gives 0.48 and
// is discarded, while exactly 0.5 stays and is written fully opaque.
constexpr const char* kSkinningFragmentSource = R"(#version 330 core
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform int kel_HasMainTex;
in vec2 v_uv;
out vec4 colour;
void main() {
  vec4 c = _Color;
  if (kel_HasMainTex != 0) c *= texture(_MainTex, v_uv);
  if (c.a < 0.5) discard;  // cut out, as the CPU raster treats half-transparent pixels
  colour = vec4(c.rgb, 1.0);
}
)";

}  // namespace

// Returns a new entry by value at each call; its name comes from the constant in the reference
// header, so both sides agree on it.
Shader gpu_skinning_shader() {
  Shader s;
  s.name = std::string(kGpuSkinningShader);
  s.vertexSource = kSkinningVertexSource;
  s.fragmentSource = kSkinningFragmentSource;
  s.skinning = true;
  return s;
}

}  // namespace engine
