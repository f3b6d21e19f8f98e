// The part of OpenGL 3.3 core the window and its GPU programs use: the types and constants, one
// table of functions looked up in the current context (SDL's loader in the window), and the one
// place that compiles and links a program, quoting the driver's log when it fails. Nothing here
// links OpenGL: a build without a window library still compiles it, and it does nothing until
// given a lookup.
#pragma once

#include <cstddef>
#include <span>
#include <string>

namespace kel::frontend::gl {

using GLenum = unsigned int;
using GLuint = unsigned int;
using GLint = int;
using GLsizei = int;
using GLboolean = unsigned char;
using GLsizeiptr = std::ptrdiff_t;
using GLintptr = std::ptrdiff_t;
using GLchar = char;
using GLbitfield = unsigned int;

using Lookup = void* (*)(const char*);

inline constexpr GLenum kColorBufferBit = 0x4000, kDepthBufferBit = 0x0100, kTexture2D = 0x0DE1,
                        kTextureMinFilter = 0x2801, kTextureMagFilter = 0x2800, kNearest = 0x2600,
                        kTextureWrapS = 0x2802, kTextureWrapT = 0x2803, kClampToEdge = 0x812F,
                        kTextureMaxLevel = 0x813D, kR8 = 0x8229, kRed = 0x1903, kRgb = 0x1907, kRgba = 0x1908,
                        kRgba8 = 0x8058, kRgba16f = 0x881A, kRgba32ui = 0x8D70, kRgbaInteger = 0x8D99,
                        kUnsignedByte = 0x1401, kUnsignedInt = 0x1405, kFloat = 0x1406, kHalfFloat = 0x140B,
                        kUnpackAlignment = 0x0CF5, kPackAlignment = 0x0D05, kTexture0 = 0x84C0, kPoints = 0x0000,
                        kTriangles = 0x0004, kVertexShader = 0x8B31, kFragmentShader = 0x8B30, kCompileStatus = 0x8B81,
                        kLinkStatus = 0x8B82, kRenderer = 0x1F01, kVersion = 0x1F02, kBack = 0x0405,
                        kArrayBuffer = 0x8892, kElementArrayBuffer = 0x8893, kStaticDraw = 0x88E4, kStreamDraw = 0x88E0,
                        kStreamRead = 0x88E1, kTransformFeedbackBuffer = 0x8C8E, kInterleavedAttribs = 0x8C8C,
                        kRasterizerDiscard = 0x8C89, kDepthTest = 0x0B71, kLess = 0x0201, kBlend = 0x0BE2, kOne = 1,
                        kOneMinusSrcAlpha = 0x0303;

// The functions, null until load() finds them.
struct Api {
  void (*Viewport)(GLint, GLint, GLsizei, GLsizei) = nullptr;
  void (*ClearColor)(float, float, float, float) = nullptr;
  void (*ClearDepth)(double) = nullptr;
  void (*Clear)(GLbitfield) = nullptr;
  void (*Enable)(GLenum) = nullptr;
  void (*Disable)(GLenum) = nullptr;
  void (*DepthFunc)(GLenum) = nullptr;
  void (*DepthMask)(GLboolean) = nullptr;
  void (*BlendFunc)(GLenum, GLenum) = nullptr;
  void (*GenTextures)(GLsizei, GLuint*) = nullptr;
  void (*DeleteTextures)(GLsizei, const GLuint*) = nullptr;
  void (*BindTexture)(GLenum, GLuint) = nullptr;
  void (*ActiveTexture)(GLenum) = nullptr;
  void (*TexParameteri)(GLenum, GLenum, GLint) = nullptr;
  void (*TexImage2D)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*) = nullptr;
  void (*PixelStorei)(GLenum, GLint) = nullptr;
  void (*ReadBuffer)(GLenum) = nullptr;
  void (*ReadPixels)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*) = nullptr;
  void (*DrawArrays)(GLenum, GLint, GLsizei) = nullptr;
  void (*DrawElements)(GLenum, GLsizei, GLenum, const void*) = nullptr;
  void (*Finish)() = nullptr;
  const unsigned char* (*GetString)(GLenum) = nullptr;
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
  void (*Uniform2i)(GLint, GLint, GLint) = nullptr;
  void (*Uniform1f)(GLint, float) = nullptr;
  void (*Uniform3f)(GLint, float, float, float) = nullptr;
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

  // Looks every function up with `lookup`; the name of the first missing one, or empty.
  std::string load(Lookup lookup);
};

// Compiles both stages and links them into a program; `varyings` are captured by transform
// feedback (interleaved) when not empty. Throws std::runtime_error that names `what` and quotes
// the driver's log; nothing is left allocated then.
GLuint build_program(const Api& gl, const char* what, const char* vertex_source, const char* fragment_source,
                     std::span<const char* const> varyings = {});

}  // namespace kel::frontend::gl
