/*
 * Runs a skinning shader in OpenGL, either to capture the moved vertices (skin) or to draw them
 * (draw). Both use one program, one vertex array and one set of buffers, which load_mesh refills
 * on every call, so no mesh data is kept between calls. The texture given to upload() serves
 * skin() alone; draw() takes its textures from a cache keyed by asset, which end_frame() prunes.
 * The context the functions were loaded from must be current for every call, the destructor
 * included. Calls that change the active texture unit put it back to unit 0.
 */
#include "frontend/gpu_skinning_gl.h"

#include <stdexcept>
#include <unordered_map>

#include "engine/content/asset.h"
#include "frontend/gl_api.h"

namespace kel::frontend {

namespace {

using namespace gl;
constexpr int kMatrixUnit = 2;  // units 0 and 1 hold the window's cell textures
constexpr int kMainTexUnit = 3;

}  // namespace

// Holds the GL names, where zero means not created yet. It has no destructor of its own: the names
// are freed only by release().
struct GpuSkinningGl::Impl {
  Api gl;
  GLuint program = 0, vao = 0, texture = 0, feedback = 0, elements = 0;
  GLuint buffers[4] = {0, 0, 0, 0};  // positions, uvs, bone indices, bone weights
  // GL gives -1 for a uniform the program does not have and ignores values set at -1, so a shader
  // may leave some of these out.
  GLint u_matrix = -1, u_pixels = -1, u_size = -1, u_frame = -1, u_segment = -1, u_clip = -1, u_color = -1, u_main = -1,
        u_has_main = -1;
  // Scene textures by the asset they were made from, kept alive with it; dropped when a frame's
  // draws no longer use them.
  struct CachedTexture {
    // Owning the asset also keeps its address from being reused by another texture while that
    // address is the map key.
    std::shared_ptr<const engine::Texture2D> asset;
    GLuint name = 0;
    // Set by bind_cached and cleared by end_frame.
    bool used = false;
  };
  std::unordered_map<const engine::Texture2D*, CachedTexture> textures;
  // Scratch arrays for load_mesh, kept as members so that their capacity is reused from mesh to
  // mesh.
  std::vector<float> pos, uv, idx, wts;

  // Needs a loaded function table. Names go straight into the members, so release() can free
  // whatever exists if a later step throws.
  void build(const engine::Shader& shader) {
    if (shader.vertexSource.empty() || shader.fragmentSource.empty())
      throw std::runtime_error("the shader '" + shader.name + "' has no GLSL");
    // Must match the name of the vertex stage's output. It is captured as three floats a vertex,
    // the size skin() gives its buffer.
    const char* varyings[] = {"skinned"};
    const std::string what = "the shader '" + shader.name + "'";
    program = build_program(gl, what.c_str(), shader.vertexSource.c_str(), shader.fragmentSource.c_str(), varyings);
    u_matrix = gl.GetUniformLocation(program, "_GPUSkinning_TextureMatrix");
    u_pixels = gl.GetUniformLocation(program, "_GPUSkinning_NumPixelsPerFrame");
    u_size = gl.GetUniformLocation(program, "_GPUSkinning_TextureSize");
    u_frame = gl.GetUniformLocation(program, "_GPUSkinning_FrameIndex");
    u_segment = gl.GetUniformLocation(program, "_GPUSkinning_PixelSegmentation");
    u_clip = gl.GetUniformLocation(program, "kel_ObjectToClip");
    u_color = gl.GetUniformLocation(program, "_Color");
    u_main = gl.GetUniformLocation(program, "_MainTex");
    u_has_main = gl.GetUniformLocation(program, "kel_HasMainTex");
    gl.GenVertexArrays(1, &vao);
    gl.GenBuffers(4, buffers);
    gl.GenBuffers(1, &feedback);
    gl.GenBuffers(1, &elements);
  }

  // Zero names are skipped, which makes it fit for a half-finished build(). The members are not
  // reset, so it must run only once.
  void release() {
    if (program) gl.DeleteProgram(program);
    if (vao) gl.DeleteVertexArrays(1, &vao);
    if (buffers[0]) gl.DeleteBuffers(4, buffers);
    if (feedback) gl.DeleteBuffers(1, &feedback);
    if (elements) gl.DeleteBuffers(1, &elements);
    if (texture) gl.DeleteTextures(1, &texture);
    for (auto& [key, t] : textures) gl.DeleteTextures(1, &t.name);
  }

  // The vertex array must be bound already, since it records the pointer and the enabled flag. The
  // pointer refers to whichever buffer is bound at that moment, so the bind comes first. A stride
  // of 0 means tightly packed.
  void attribute(GLuint index, GLuint buffer, int size, const std::vector<float>& data) {
    gl.BindBuffer(kArrayBuffer, buffer);
    gl.BufferData(kArrayBuffer, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), kStaticDraw);
    gl.VertexAttribPointer(index, size, kFloat, 0, 0, nullptr);
    gl.EnableVertexAttribArray(index);
  }

  // Fills `name` (bound on `unit`) with the texture's pixels: RGBA16F for half floats, RGBA8
  // otherwise; point sampled, clamped, one level. Rows from the bottom, as the texture keeps them
  // and as texelFetch and texture() count them.
  void fill(GLuint name, int unit, const engine::Texture2D& t) {
    // The unit stays active and the texture stays bound on return; bind_cached relies on this for
    // a new texture.
    gl.ActiveTexture(kTexture0 + static_cast<GLenum>(unit));
    gl.BindTexture(kTexture2D, name);
    gl.TexParameteri(kTexture2D, kTextureMinFilter, kNearest);
    gl.TexParameteri(kTexture2D, kTextureMagFilter, kNearest);
    gl.TexParameteri(kTexture2D, kTextureWrapS, kClampToEdge);
    gl.TexParameteri(kTexture2D, kTextureWrapT, kClampToEdge);
    gl.TexParameteri(kTexture2D, kTextureMaxLevel, 0);
    gl.PixelStorei(kUnpackAlignment, 1);
    if (t.format() == engine::TextureFormat::RGBAHalf) {
      gl.TexImage2D(kTexture2D, 0, static_cast<GLint>(kRgba16f), t.width(), t.height(), 0, kRgba, kHalfFloat,
                    t.half_pixels().data());
    } else {
      gl.TexImage2D(kTexture2D, 0, static_cast<GLint>(kRgba8), t.width(), t.height(), 0, kRgba, kUnsignedByte,
                    t.pixels().data());
    }
  }

  // The GL texture of a scene texture, made on first use; bound on `unit`.
  void bind_cached(const std::shared_ptr<const engine::Texture2D>& t, int unit) {
    // Inserts an empty entry on first sight, and `fresh` tells the two cases apart. The key is the
    // asset's address, so pixels are not sent again while the entry lives.
    auto [it, fresh] = textures.try_emplace(t.get());
    CachedTexture& c = it->second;
    c.used = true;
    if (fresh) {
      c.asset = t;
      gl.GenTextures(1, &c.name);
      fill(c.name, unit, *t);
      return;
    }
    gl.ActiveTexture(kTexture0 + static_cast<GLenum>(unit));
    gl.BindTexture(kTexture2D, c.name);
  }

  // The vertex arrays of `mesh` into the buffers; weights zero (the bind pose) when `weighted`
  // is false.
  void load_mesh(const engine::Mesh& mesh, bool weighted) {
    // Short uv or weight arrays are filled up with zeros, so the four buffers cover the same n
    // vertices: 3 vertices give 9 position, 6 uv, 12 index and 12 weight floats.
    const size_t n = mesh.vertices.size();
    pos.clear();
    uv.clear();
    idx.clear();
    wts.clear();
    for (const auto& v : mesh.vertices) pos.insert(pos.end(), {v.x, v.y, v.z});
    for (size_t i = 0; i < n; ++i) {
      const engine::Vector2 t = i < mesh.uv.size() ? mesh.uv[i] : engine::Vector2{};
      uv.insert(uv.end(), {t.x, t.y});
      const engine::BoneWeight w = weighted && i < mesh.boneWeights.size() ? mesh.boneWeights[i] : engine::BoneWeight{};
      for (int k = 0; k < 4; ++k) {
        // Bone indices travel as floats because attribute() describes every array as kFloat.
        idx.push_back(static_cast<float>(w.boneIndex[static_cast<size_t>(k)]));
        wts.push_back(weighted ? w.weight[static_cast<size_t>(k)] : 0.0f);
      }
    }
    // Stays bound on return, as the caller's draw call needs it.
    gl.BindVertexArray(vao);
    attribute(0, buffers[0], 3, pos);
    attribute(1, buffers[1], 2, uv);
    attribute(2, buffers[2], 4, idx);
    attribute(3, buffers[3], 4, wts);
  }

  // The program must be in use, since these calls set uniforms of the current program. Of the
  // texture size only the width is sent; the other three components are zero.
  void set_frame(const engine::SkinningFrame& frame) {
    gl.Uniform1i(u_matrix, kMatrixUnit);
    gl.Uniform1f(u_pixels, static_cast<float>(frame.pixelsPerFrame));
    gl.Uniform4f(u_size, static_cast<float>(frame.textureWidth), 0, 0, 0);
    gl.Uniform1f(u_frame, static_cast<float>(frame.frameIndex));
    gl.Uniform1f(u_segment, static_cast<float>(frame.segmentation));
  }
};

GpuSkinningGl::GpuSkinningGl(GlLookup lookup, const engine::Shader& shader) : impl_(std::make_unique<Impl>()) {
  if (!lookup) throw std::runtime_error("no OpenGL context to build the skinning shader in");
  // Loading comes before any GL object is made, so a missing function leaves nothing to free.
  if (std::string missing = impl_->gl.load(lookup); !missing.empty())
    throw std::runtime_error("OpenGL has no " + missing);
  try {
    impl_->build(shader);
  } catch (...) {
    // The destructor does not run when a constructor throws, so the names made so far are freed
    // here.
    impl_->release();
    throw;
  }
}

GpuSkinningGl::~GpuSkinningGl() { impl_->release(); }

// One texture name is refilled each time, so a new upload replaces the last one, while a refused
// texture leaves the last one in place.
bool GpuSkinningGl::upload(const engine::Texture2D& matrices, std::string& error) {
  if (matrices.format() != engine::TextureFormat::RGBAHalf || matrices.width() <= 0 || matrices.height() <= 0) {
    error = "the matrix texture must be a non-empty RGBAHalf texture";
    return false;
  }
  Impl& m = *impl_;
  if (!m.texture) m.gl.GenTextures(1, &m.texture);
  m.fill(m.texture, kMatrixUnit, matrices);
  m.gl.ActiveTexture(kTexture0);
  return true;
}

// Draws every vertex once as a point, so the captured positions come back in the mesh's vertex
// order. The triangles are not used.
std::vector<engine::Vector3> GpuSkinningGl::skin(const engine::Mesh& mesh, const engine::SkinningFrame& frame,
                                                 std::string& error) {
  Impl& m = *impl_;
  Api& gl = m.gl;
  if (!m.texture) {
    error = "no matrix texture was uploaded";
    return {};
  }
  if (mesh.boneWeights.size() != mesh.vertices.size() || mesh.vertices.empty()) {
    error = "the mesh has no bone weights";
    return {};
  }
  const size_t n = mesh.vertices.size();
  gl.UseProgram(m.program);
  m.load_mesh(mesh, true);
  gl.ActiveTexture(kTexture0 + kMatrixUnit);
  gl.BindTexture(kTexture2D, m.texture);
  m.set_frame(frame);
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  // Uniform values stay in the program, so this replaces the matrix an earlier draw() left there.
  gl.UniformMatrix4fv(m.u_clip, 1, 0, identity);

  gl.BindBuffer(kTransformFeedbackBuffer, m.feedback);
  // Only reserves room, 12 bytes a vertex: 100 vertices need 1200 bytes. It must be large enough
  // before the capture begins.
  gl.BufferData(kTransformFeedbackBuffer, static_cast<GLsizeiptr>(n * 3 * sizeof(float)), nullptr, kStreamRead);
  gl.BindBufferBase(kTransformFeedbackBuffer, 0, m.feedback);
  // Stops the pipeline after the vertex stages, so nothing reaches the framebuffer. It has to be
  // turned off again or later draws would show nothing.
  gl.Enable(kRasterizerDiscard);
  // The mode must agree with that of the draw call inside the capture.
  gl.BeginTransformFeedback(kPoints);
  gl.DrawArrays(kPoints, 0, static_cast<GLsizei>(n));
  gl.EndTransformFeedback();
  gl.Disable(kRasterizerDiscard);
  // Waits until the GPU has written the buffer that is read next.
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

// Sets no depth, blend or viewport state and clears nothing: the caller's settings apply.
bool GpuSkinningGl::draw(const engine::SceneDrawItem& item, const float object_to_clip[16]) {
  Impl& m = *impl_;
  Api& gl = m.gl;
  if (!item.mesh || item.mesh->vertices.empty() || item.mesh->triangles.empty()) return false;
  const engine::Mesh& mesh = *item.mesh;
  // As the CPU reference: without a readable matrix texture or weights the mesh keeps its pose.
  const bool skinned = item.skinned && item.matrices && item.matrices->format() == engine::TextureFormat::RGBAHalf &&
                       item.matrices->width() > 0 && item.matrices->height() > 0 && item.frame.textureWidth > 0 &&
                       mesh.boneWeights.size() == mesh.vertices.size();
  gl.UseProgram(m.program);
  m.load_mesh(mesh, skinned);
  // Without skinning the unit keeps whatever was bound before, and the zero weights from load_mesh
  // stand for the bind pose.
  if (skinned) m.bind_cached(item.matrices, kMatrixUnit);
  m.set_frame(item.frame);
  // As the CPU raster: a mesh without texture coordinates shows its tint alone.
  const bool textured = item.mainTexture && item.mainTexture->width() > 0 && item.mainTexture->height() > 0 &&
                        mesh.uv.size() == mesh.vertices.size();
  if (textured) m.bind_cached(item.mainTexture, kMainTexUnit);
  gl.Uniform1i(m.u_main, kMainTexUnit);
  // Tells the shader whether to read the main texture; the sampler above is set either way.
  gl.Uniform1i(m.u_has_main, textured ? 1 : 0);
  gl.Uniform4f(m.u_color, item.tint.r, item.tint.g, item.tint.b, item.tint.a);
  gl.UniformMatrix4fv(m.u_clip, 1, 0, object_to_clip);
  // Copied into GLuint to match the kUnsignedInt type given to the draw call.
  std::vector<GLuint> indices(mesh.triangles.begin(), mesh.triangles.end());
  // The element buffer binding belongs to the bound vertex array, so this must come after
  // load_mesh has bound it.
  gl.BindBuffer(kElementArrayBuffer, m.elements);
  gl.BufferData(kElementArrayBuffer, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)), indices.data(),
                kStreamDraw);
  // The division drops an incomplete last triangle: 8 indices draw 6. The null pointer is an
  // offset of 0 into the element buffer.
  gl.DrawElements(kTriangles, static_cast<GLsizei>(indices.size() / 3 * 3), kUnsignedInt, nullptr);
  gl.BindVertexArray(0);
  gl.UseProgram(0);
  gl.ActiveTexture(kTexture0);
  return true;
}

// Clears the mark of each texture that was drawn and frees those without one. A texture last drawn
// in frame 1 loses its mark at the end of frame 1 and is freed at the end of frame 2.
void GpuSkinningGl::end_frame() {
  Impl& m = *impl_;
  for (auto it = m.textures.begin(); it != m.textures.end();) {
    if (it->second.used) {
      it->second.used = false;
      ++it;
    } else {
      // Erasing the entry drops only the asset reference, so the GL name has to be deleted first.
      m.gl.DeleteTextures(1, &it->second.name);
      it = m.textures.erase(it);
    }
  }
}

}  // namespace kel::frontend
