// The skinning shader's registry entry, "GPUSkinning/Unlit": the GLSL (OpenGL 3.3 core) a window
// compiles for it, and the flag that makes the CPU raster move its meshes with
// GpuSkinningReference, the same arithmetic. The vertex stage reads a bone's three matrix rows
// from the half-float matrix texture (texelFetch: point sampled, no mipmaps); the fragment stage
// is unlit (the material's colour times "_MainTex"), cutting out what is less than half opaque.
// Its inputs are the shader values of gpu_skinning_reference.h, the attributes position (0), uv
// (1), bone indices (2) and weights (3), and "kel_ObjectToClip"; the moved position is the
// output "skinned", so transform feedback can read it back.
#pragma once

#include "engine/render/shader_registry.h"

namespace engine {

Shader gpu_skinning_shader();

}  // namespace engine
