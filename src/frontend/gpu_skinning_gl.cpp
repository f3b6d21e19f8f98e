#include "frontend/gpu_skinning_gl.h"

#include <stdexcept>

#include "engine/content/asset.h"

namespace kel::frontend {

namespace {

using GLenum = unsigned int;
using GLuint = unsigned int;
using GLint = int;
using GLsizei = int;
using GLboolean = unsigned char;
using GLsizeiptr = std::ptrdiff_t;
using GLintptr = std::ptrdiff_t;
using GLchar = char;
constexpr GLenum kTexture2D = 0x0DE1, kTextureMinFilter = 0x2801, kTextureMagFilter = 0x2800, kNearest = 0x2600,
                 kTextureWrapS = 0x2802, kTextureWrapT = 0x2803, kClampToEdge = 0x812F, kTextureMaxLevel = 0x813D,
                 kRgba16f = 0x881A, kRgba = 0x1908, kHalfFloat = 0x140B, kUnpackAlignment = 0x0CF5, kTexture0 = 0x84C0,
                 kVertexShader = 0x8B31, kFragmentShader = 0x8B30, kCompileStatus = 0x8B81, kLinkStatus = 0x8B82,
                 kArrayBuffer = 0x8892, kStaticDraw = 0x88E4, kFloat = 0x1406, kTransformFeedbackBuffer = 0x8C8E,
                 kInterleavedAttribs = 0x8C8C, kRasterizerDiscard = 0x8C89, kPoints = 0x0000, kStreamRead = 0x88E1;
constexpr int kMatrixUnit = 2;  // units 0 and 1 hold the window's cell textures

struct Gl {
  void (*GenTextures)(GLsizei, GLuint*) = nullptr;
  void (*DeleteTextures)(GLsizei, const GLuint*) = nullptr;
  void (*BindTexture)(GLenum, GLuint) = nullptr;
  void (*ActiveTexture)(GLenum) = nullptr;
  void (*TexParameteri)(GLenum, GLenum, GLint) = nullptr;
  void (*TexImage2D)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*) = nullptr;
  void (*PixelStorei)(GLenum, GLint) = nullptr;
  GLuint (*CreateShader)(GLenum) = nullptr;
  void (*ShaderSource)(GLuint, GLsizei, const GLchar* const*, const GLint*) = nullptr;
  void (*CompileShader)(GLuint) = nullptr;
  void (*GetShaderiv)(GLuint, GLenum, GLint*) = nullptr;
  void (*GetShaderInfoLog)(GLuint, GLsizei, GLsizei*, GLchar*) = nullptr;
  void (*DeleteShader)(GLuint) = nullptr;
  GLuint (*CreateProgram)() = nullptr;
  void (*AttachShader)(GLuint, GLuint) = nullptr;
  void (*LinkProgram)(GLuint) = nullptr;
  void (*GetProgramiv)(GLuint, GLenum, GLint*) = nullptr;
  void (*GetProgramInfoLog)(GLuint, GLsizei, GLsizei*, GLchar*) = nullptr;
  void (*DeleteProgram)(GLuint) = nullptr;
  void (*UseProgram)(GLuint) = nullptr;
  GLint (*GetUniformLocation)(GLuint, const GLchar*) = nullptr;
  void (*Uniform1i)(GLint, GLint) = nullptr;
  void (*Uniform1f)(GLint, float) = nullptr;
  void (*Uniform4f)(GLint, float, float, float, float) = nullptr;
  void (*UniformMatrix4fv)(GLint, GLsizei, GLboolean, const float*) = nullptr;
  void (*GenVertexArrays)(GLsizei, GLuint*) = nullptr;
  void (*DeleteVertexArrays)(GLsizei, const GLuint*) = nullptr;
  void (*BindVertexArray)(GLuint) = nullptr;
  void (*GenBuffers)(GLsizei, GLuint*) = nullptr;
  void (*DeleteBuffers)(GLsizei, const GLuint*) = nullptr;
  void (*BindBuffer)(GLenum, GLuint) = nullptr;
  void (*BufferData)(GLenum, GLsizeiptr, const void*, GLenum) = nullptr;
  void (*GetBufferSubData)(GLenum, GLintptr, GLsizeiptr, void*) = nullptr;
  void (*BindBufferBase)(GLenum, GLuint, GLuint) = nullptr;
  void (*VertexAttribPointer)(GLuint, GLint, GLenum, GLboolean, GLsizei, const void*) = nullptr;
  void (*EnableVertexAttribArray)(GLuint) = nullptr;
  void (*TransformFeedbackVaryings)(GLuint, GLsizei, const GLchar* const*, GLenum) = nullptr;
  void (*BeginTransformFeedback)(GLenum) = nullptr;
  void (*EndTransformFeedback)() = nullptr;
  void (*Enable)(GLenum) = nullptr;
  void (*Disable)(GLenum) = nullptr;
  void (*DrawArrays)(GLenum, GLint, GLsizei) = nullptr;
  void (*Finish)() = nullptr;

  void load(void* (*lookup)(const char*)) {
    std::string missing;
    auto find = [&](auto& fn, const char* name) {
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(lookup(name));
      if (!fn && missing.empty()) missing = name;
    };
    find(GenTextures, "glGenTextures");
    find(DeleteTextures, "glDeleteTextures");
    find(BindTexture, "glBindTexture");
    find(ActiveTexture, "glActiveTexture");
    find(TexParameteri, "glTexParameteri");
    find(TexImage2D, "glTexImage2D");
    find(PixelStorei, "glPixelStorei");
    find(CreateShader, "glCreateShader");
    find(ShaderSource, "glShaderSource");
    find(CompileShader, "glCompileShader");
    find(GetShaderiv, "glGetShaderiv");
    find(GetShaderInfoLog, "glGetShaderInfoLog");
    find(DeleteShader, "glDeleteShader");
    find(CreateProgram, "glCreateProgram");
    find(AttachShader, "glAttachShader");
    find(LinkProgram, "glLinkProgram");
    find(GetProgramiv, "glGetProgramiv");
    find(GetProgramInfoLog, "glGetProgramInfoLog");
    find(DeleteProgram, "glDeleteProgram");
    find(UseProgram, "glUseProgram");
    find(GetUniformLocation, "glGetUniformLocation");
    find(Uniform1i, "glUniform1i");
    find(Uniform1f, "glUniform1f");
    find(Uniform4f, "glUniform4f");
    find(UniformMatrix4fv, "glUniformMatrix4fv");
    find(GenVertexArrays, "glGenVertexArrays");
    find(DeleteVertexArrays, "glDeleteVertexArrays");
    find(BindVertexArray, "glBindVertexArray");
    find(GenBuffers, "glGenBuffers");
    find(DeleteBuffers, "glDeleteBuffers");
    find(BindBuffer, "glBindBuffer");
    find(BufferData, "glBufferData");
    find(GetBufferSubData, "glGetBufferSubData");
    find(BindBufferBase, "glBindBufferBase");
    find(VertexAttribPointer, "glVertexAttribPointer");
    find(EnableVertexAttribArray, "glEnableVertexAttribArray");
    find(TransformFeedbackVaryings, "glTransformFeedbackVaryings");
    find(BeginTransformFeedback, "glBeginTransformFeedback");
    find(EndTransformFeedback, "glEndTransformFeedback");
    find(Enable, "glEnable");
    find(Disable, "glDisable");
    find(DrawArrays, "glDrawArrays");
    find(Finish, "glFinish");
    if (!missing.empty()) throw std::runtime_error("OpenGL has no " + missing);
  }
};

// Pixel i of the matrix texture stands at (i mod width, i div width); a bone's rows follow one
// another from segmentation + frame x pixels-per-frame + bone x 3.
constexpr const char* kVertexSource = R"(#version 330 core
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

constexpr const char* kFragmentSource = R"(#version 330 core
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform int kel_HasMainTex;
in vec2 v_uv;
out vec4 colour;
void main() {
  vec4 c = _Color;
  if (kel_HasMainTex != 0) c *= texture(_MainTex, v_uv);
  colour = c;
}
)";

}  // namespace

struct GpuSkinningGl::Impl {
  Gl gl;
  GLuint program = 0, vao = 0, texture = 0, feedback = 0;
  GLuint buffers[4] = {0, 0, 0, 0};  // positions, uvs, bone indices, bone weights
  int texture_width = 0;
  GLint u_matrix = -1, u_pixels = -1, u_size = -1, u_frame = -1, u_segment = -1, u_clip = -1;

  GLuint compile(GLenum kind, const char* text) {
    const GLuint sh = gl.CreateShader(kind);
    gl.ShaderSource(sh, 1, &text, nullptr);
    gl.CompileShader(sh);
    GLint ok = 0;
    gl.GetShaderiv(sh, kCompileStatus, &ok);
    if (!ok) {
      char log[2048] = {};
      gl.GetShaderInfoLog(sh, sizeof log, nullptr, log);
      gl.DeleteShader(sh);
      throw std::runtime_error(std::string("the skinning shader does not compile: ") + log);
    }
    return sh;
  }

  void build() {
    const GLuint vs = compile(kVertexShader, kVertexSource);
    const GLuint fs = compile(kFragmentShader, kFragmentSource);
    program = gl.CreateProgram();
    gl.AttachShader(program, vs);
    gl.AttachShader(program, fs);
    const GLchar* varyings[] = {"skinned"};
    gl.TransformFeedbackVaryings(program, 1, varyings, kInterleavedAttribs);
    gl.LinkProgram(program);
    gl.DeleteShader(vs);
    gl.DeleteShader(fs);
    GLint ok = 0;
    gl.GetProgramiv(program, kLinkStatus, &ok);
    if (!ok) {
      char log[2048] = {};
      gl.GetProgramInfoLog(program, sizeof log, nullptr, log);
      throw std::runtime_error(std::string("the skinning shader does not link: ") + log);
    }
    u_matrix = gl.GetUniformLocation(program, "_GPUSkinning_TextureMatrix");
    u_pixels = gl.GetUniformLocation(program, "_GPUSkinning_NumPixelsPerFrame");
    u_size = gl.GetUniformLocation(program, "_GPUSkinning_TextureSize");
    u_frame = gl.GetUniformLocation(program, "_GPUSkinning_FrameIndex");
    u_segment = gl.GetUniformLocation(program, "_GPUSkinning_PixelSegmentation");
    u_clip = gl.GetUniformLocation(program, "kel_ObjectToClip");
    gl.GenVertexArrays(1, &vao);
    gl.GenBuffers(4, buffers);
    gl.GenBuffers(1, &feedback);
  }

  void release() {
    if (program) gl.DeleteProgram(program);
    if (vao) gl.DeleteVertexArrays(1, &vao);
    if (buffers[0]) gl.DeleteBuffers(4, buffers);
    if (feedback) gl.DeleteBuffers(1, &feedback);
    if (texture) gl.DeleteTextures(1, &texture);
  }

  void attribute(GLuint index, GLuint buffer, int size, const std::vector<float>& data) {
    gl.BindBuffer(kArrayBuffer, buffer);
    gl.BufferData(kArrayBuffer, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), kStaticDraw);
    gl.VertexAttribPointer(index, size, kFloat, 0, 0, nullptr);
    gl.EnableVertexAttribArray(index);
  }
};

GpuSkinningGl::GpuSkinningGl(GlLookup lookup) : impl_(std::make_unique<Impl>()) {
  if (!lookup) throw std::runtime_error("no OpenGL context to build the skinning shader in");
  impl_->gl.load(lookup);
  try {
    impl_->build();
  } catch (...) {
    impl_->release();
    throw;
  }
}

GpuSkinningGl::~GpuSkinningGl() { impl_->release(); }

const char* GpuSkinningGl::vertex_source() { return kVertexSource; }
const char* GpuSkinningGl::fragment_source() { return kFragmentSource; }

bool GpuSkinningGl::upload(const engine::Texture2D& matrices, std::string& error) {
  if (matrices.format() != engine::TextureFormat::RGBAHalf || matrices.width() <= 0 || matrices.height() <= 0) {
    error = "the matrix texture must be a non-empty RGBAHalf texture";
    return false;
  }
  Impl& m = *impl_;
  Gl& gl = m.gl;
  if (!m.texture) gl.GenTextures(1, &m.texture);
  gl.ActiveTexture(kTexture0 + kMatrixUnit);
  gl.BindTexture(kTexture2D, m.texture);
  gl.TexParameteri(kTexture2D, kTextureMinFilter, kNearest);
  gl.TexParameteri(kTexture2D, kTextureMagFilter, kNearest);
  gl.TexParameteri(kTexture2D, kTextureWrapS, kClampToEdge);
  gl.TexParameteri(kTexture2D, kTextureWrapT, kClampToEdge);
  gl.TexParameteri(kTexture2D, kTextureMaxLevel, 0);
  gl.PixelStorei(kUnpackAlignment, 1);
  // Rows from the bottom, as the texture keeps them and as texelFetch counts them.
  gl.TexImage2D(kTexture2D, 0, static_cast<GLint>(kRgba16f), matrices.width(), matrices.height(), 0, kRgba, kHalfFloat,
                matrices.half_pixels().data());
  gl.ActiveTexture(kTexture0);
  m.texture_width = matrices.width();
  return true;
}

std::vector<engine::Vector3> GpuSkinningGl::skin(const engine::Mesh& mesh, const engine::SkinningFrame& frame,
                                                 std::string& error) {
  Impl& m = *impl_;
  Gl& gl = m.gl;
  if (!m.texture) {
    error = "no matrix texture was uploaded";
    return {};
  }
  if (mesh.boneWeights.size() != mesh.vertices.size() || mesh.vertices.empty()) {
    error = "the mesh has no bone weights";
    return {};
  }
  const size_t n = mesh.vertices.size();
  std::vector<float> pos, uv, idx, wts;
  pos.reserve(n * 3);
  for (const auto& v : mesh.vertices) pos.insert(pos.end(), {v.x, v.y, v.z});
  for (size_t i = 0; i < n; ++i) {
    const engine::Vector2 t = i < mesh.uv.size() ? mesh.uv[i] : engine::Vector2{};
    uv.insert(uv.end(), {t.x, t.y});
    const auto& w = mesh.boneWeights[i];
    for (int k = 0; k < 4; ++k) {
      idx.push_back(static_cast<float>(w.boneIndex[k]));
      wts.push_back(w.weight[k]);
    }
  }
  gl.UseProgram(m.program);
  gl.BindVertexArray(m.vao);
  m.attribute(0, m.buffers[0], 3, pos);
  m.attribute(1, m.buffers[1], 2, uv);
  m.attribute(2, m.buffers[2], 4, idx);
  m.attribute(3, m.buffers[3], 4, wts);
  gl.ActiveTexture(kTexture0 + kMatrixUnit);
  gl.BindTexture(kTexture2D, m.texture);
  gl.Uniform1i(m.u_matrix, kMatrixUnit);
  gl.Uniform1f(m.u_pixels, static_cast<float>(frame.pixelsPerFrame));
  gl.Uniform4f(m.u_size, static_cast<float>(frame.textureWidth), 0, 0, 0);
  gl.Uniform1f(m.u_frame, static_cast<float>(frame.frameIndex));
  gl.Uniform1f(m.u_segment, static_cast<float>(frame.segmentation));
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  gl.UniformMatrix4fv(m.u_clip, 1, 0, identity);

  gl.BindBuffer(kTransformFeedbackBuffer, m.feedback);
  gl.BufferData(kTransformFeedbackBuffer, static_cast<GLsizeiptr>(n * 3 * sizeof(float)), nullptr, kStreamRead);
  gl.BindBufferBase(kTransformFeedbackBuffer, 0, m.feedback);
  gl.Enable(kRasterizerDiscard);
  gl.BeginTransformFeedback(kPoints);
  gl.DrawArrays(kPoints, 0, static_cast<GLsizei>(n));
  gl.EndTransformFeedback();
  gl.Disable(kRasterizerDiscard);
  gl.Finish();
  std::vector<float> out(n * 3);
  gl.GetBufferSubData(kTransformFeedbackBuffer, 0, static_cast<GLsizeiptr>(out.size() * sizeof(float)), out.data());
  gl.BindBufferBase(kTransformFeedbackBuffer, 0, 0);
  gl.BindVertexArray(0);
  gl.UseProgram(0);
  gl.ActiveTexture(kTexture0);

  std::vector<engine::Vector3> result(n);
  for (size_t i = 0; i < n; ++i) result[i] = {out[i * 3], out[i * 3 + 1], out[i * 3 + 2]};
  return result;
}

}  // namespace kel::frontend
