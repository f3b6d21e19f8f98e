/*
 * Fills a table of OpenGL functions by name and uses it to turn GLSL source into linked programs.
 * Api::load must have returned an empty string before build_program runs, because the pointers are
 * called without a null check. build_program sends each stage through compile_stage, links the
 * two, and on failure deletes what it made before it throws.
 */
#include "frontend/gl_api.h"

#include <stdexcept>
#include <type_traits>

namespace kel::frontend::gl {

// Goes on after a miss, so the pointers that can be found are still set; a second call overwrites
// them all.
std::string Api::load(Lookup lookup) {
  std::string missing;
  auto find = [&](auto& fn, const char* name) {
    // The cast takes its type from the member itself, so a wrong signature in Api or a name paired
    // with the wrong member compiles without complaint.
    fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(lookup(name));
    if (!fn && missing.empty()) missing = name;
  };
  find(Viewport, "glViewport");
  find(ClearColor, "glClearColor");
  find(ClearDepth, "glClearDepth");
  find(Clear, "glClear");
  find(Enable, "glEnable");
  find(Disable, "glDisable");
  find(DepthFunc, "glDepthFunc");
  find(DepthMask, "glDepthMask");
  find(BlendFunc, "glBlendFunc");
  find(GenTextures, "glGenTextures");
  find(DeleteTextures, "glDeleteTextures");
  find(BindTexture, "glBindTexture");
  find(ActiveTexture, "glActiveTexture");
  find(TexParameteri, "glTexParameteri");
  find(TexImage2D, "glTexImage2D");
  find(PixelStorei, "glPixelStorei");
  find(ReadBuffer, "glReadBuffer");
  find(ReadPixels, "glReadPixels");
  find(DrawArrays, "glDrawArrays");
  find(DrawElements, "glDrawElements");
  find(Finish, "glFinish");
  find(GetString, "glGetString");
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
  find(Uniform2i, "glUniform2i");
  find(Uniform1f, "glUniform1f");
  find(Uniform3f, "glUniform3f");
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
  return missing;
}

namespace {

GLuint compile_stage(const Api& gl, const char* what, GLenum kind, const char* text) {
  const GLuint sh = gl.CreateShader(kind);
  // The null length array tells GL that the text ends at its zero byte.
  gl.ShaderSource(sh, 1, &text, nullptr);
  gl.CompileShader(sh);
  GLint ok = 0;
  gl.GetShaderiv(sh, kCompileStatus, &ok);
  if (!ok) {
    // Zeroed so that the message is still a valid string when the driver writes no log; a longer
    // log is cut to fit.
    char log[2048] = {};
    gl.GetShaderInfoLog(sh, sizeof log, nullptr, log);
    // The log goes away with the shader, so it is read first.
    gl.DeleteShader(sh);
    throw std::runtime_error(std::string(what) + " does not compile: " + log);
  }
  return sh;
}

}  // namespace

GLuint build_program(const Api& gl, const char* what, const char* vertex_source, const char* fragment_source,
                     std::span<const char* const> varyings) {
  const GLuint vs = compile_stage(gl, what, kVertexShader, vertex_source);
  GLuint fs = 0;
  try {
    fs = compile_stage(gl, what, kFragmentShader, fragment_source);
  } catch (...) {
    // No program owns the vertex shader yet, so it would leak if the fragment stage failed.
    gl.DeleteShader(vs);
    throw;
  }
  const GLuint program = gl.CreateProgram();
  gl.AttachShader(program, vs);
  gl.AttachShader(program, fs);
  // The list of captured outputs takes effect at link time, so it has to be set before
  // LinkProgram.
  if (!varyings.empty())
    gl.TransformFeedbackVaryings(program, static_cast<GLsizei>(varyings.size()), varyings.data(), kInterleavedAttribs);
  gl.LinkProgram(program);
  // An attached shader is only marked here and goes away with its program, so this covers both the
  // success and the failure path below.
  gl.DeleteShader(vs);
  gl.DeleteShader(fs);
  GLint ok = 0;
  gl.GetProgramiv(program, kLinkStatus, &ok);
  if (!ok) {
    char log[2048] = {};
    gl.GetProgramInfoLog(program, sizeof log, nullptr, log);
    gl.DeleteProgram(program);
    throw std::runtime_error(std::string(what) + " does not link: " + log);
  }
  return program;
}

}  // namespace kel::frontend::gl
