/*
 * Turns a skinned glTF model into baked animation files: for each clip and frame it stores one
 * finished skinning matrix a bone, so playback needs no node tree. bake_gltf_files does the work
 * in memory, in an order that later steps rely on: node tree, bones with bind poses, clips sampled
 * frame by frame, mesh, then the matrix texture and the output files. The data comes in through
 * read_accessor, while sample and world_of turn keys into poses. Positions, normals and matrices
 * are mirrored in z on the way. Problems with the model are thrown as Bad and become the error
 * text; bake_gltf then writes the files to disk.
 */
#include "anim/gltf_baker.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>

#include "engine/base/files.h"
#include "engine/base/json.h"
#include "engine/base/matrix4x4.h"
#include "engine/base/md5.h"
#include "engine/render/gpu_skinning_reference.h"
#include "gpuanim/baked_animation_format.h"
#include "gpuanim/gpu_animation.h"
#include "gpuanim/gpu_animation_texture.h"

namespace kel::anim {

namespace {

namespace fs = std::filesystem;
using engine::Matrix4x4;
using engine::Quaternion;
using engine::Vector3;
using K4Engine::GpuAnimation::GpuAnimation;
using K4Engine::GpuAnimation::GpuAnimationBone;
using K4Engine::GpuAnimation::GpuAnimationClip;
using K4Engine::GpuAnimation::GpuAnimationFrame;

// Thrown anywhere below bake_gltf_files and caught at its end, which hands the text to the caller.
struct Bad {
  std::string what;
};

// Images are not needed for baking: none is decoded.
bool skip_image(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
  // The loader takes true as success and goes on. A false would make the whole model fail to load.
  return true;
}

// The accessor's elements as floats, `components` a element: normalised integers scaled to 0..1
// (or -1..1), plain integers as they are. Checks the views stay inside their buffers.
std::vector<float> read_accessor(const tinygltf::Model& m, int index, int components, const std::string& what) {
  if (index < 0 || static_cast<size_t>(index) >= m.accessors.size()) throw Bad{what + ": no such accessor"};
  const tinygltf::Accessor& a = m.accessors[static_cast<size_t>(index)];
  if (tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type)) != components)
    throw Bad{what + ": expected " + std::to_string(components) + " components an element"};
  // Starts out as zeros, which is already the right result for an accessor without a buffer view.
  std::vector<float> out(a.count * static_cast<size_t>(components), 0.0f);
  if (a.bufferView < 0) return out;  // all zeros, as glTF says
  if (static_cast<size_t>(a.bufferView) >= m.bufferViews.size()) throw Bad{what + ": no such buffer view"};
  const tinygltf::BufferView& v = m.bufferViews[static_cast<size_t>(a.bufferView)];
  if (v.buffer < 0 || static_cast<size_t>(v.buffer) >= m.buffers.size()) throw Bad{what + ": no such buffer"};
  const auto& data = m.buffers[static_cast<size_t>(v.buffer)].data;
  const int size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
  if (size <= 0) throw Bad{what + ": unknown component type"};
  const size_t element = static_cast<size_t>(size) * static_cast<size_t>(components);
  // A stride of 0 means that the elements are packed. Three floats then advance by 12 bytes, while
  // interleaved vertex data might advance by 32 for the same 12 bytes read.
  const size_t stride = v.byteStride ? v.byteStride : element;
  const size_t start = v.byteOffset + a.byteOffset;
  // The last element needs only its own bytes, not a full stride. Ten elements of 12 bytes with a
  // stride of 32 need 32 * 9 + 12 = 300 bytes of the view. Asking for 320 would refuse valid
  // interleaved data.
  if (v.byteOffset + v.byteLength > data.size() ||
      (a.count > 0 && a.byteOffset + stride * (a.count - 1) + element > v.byteLength))
    throw Bad{what + ": the data runs past its buffer"};
  for (size_t i = 0; i < a.count; ++i) {
    const unsigned char* p = data.data() + start + stride * i;
    for (int c = 0; c < components; ++c) {
      const unsigned char* q = p + static_cast<size_t>(c) * static_cast<size_t>(size);
      float f = 0;
      switch (a.componentType) {
        // The bytes are copied because nothing promises that they are aligned for the type. The
        // same holds for the 16-bit and 32-bit cases below.
        case TINYGLTF_COMPONENT_TYPE_FLOAT: std::memcpy(&f, q, 4); break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
          f = *q;
          if (a.normalized) f /= 255.0f;
          break;
        case TINYGLTF_COMPONENT_TYPE_BYTE:
          f = static_cast<float>(static_cast<int8_t>(*q));
          // A signed byte reaches -128, and -128 / 127 is a little below -1, so the result is cut
          // off at -1. Shorts have the same case at -32768.
          if (a.normalized) f = std::max(f / 127.0f, -1.0f);
          break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
          uint16_t s;
          std::memcpy(&s, q, 2);
          f = s;
          if (a.normalized) f /= 65535.0f;
          break;
        }
        case TINYGLTF_COMPONENT_TYPE_SHORT: {
          int16_t s;
          std::memcpy(&s, q, 2);
          f = s;
          if (a.normalized) f = std::max(f / 32767.0f, -1.0f);
          break;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
          uint32_t s;
          std::memcpy(&s, q, 4);
          f = static_cast<float>(s);
          break;
        }
        default: throw Bad{what + ": unsupported component type"};
      }
      // NaN and infinity are stopped here so that they can't spread through the matrices of a
      // whole clip.
      if (!std::isfinite(f)) throw Bad{what + ": a value is not a finite number"};
      out[i * static_cast<size_t>(components) + static_cast<size_t>(c)] = f;
    }
  }
  return out;
}

// A node's local transform, given either as a ready matrix or as translation, rotation and scale.
// The has_matrix flag decides which of the two local() uses, and the defaults leave a node where
// its parent is.
struct Trs {
  Vector3 t{0, 0, 0};
  Quaternion r{};
  Vector3 s{1, 1, 1};
  bool has_matrix = false;
  Matrix4x4 matrix = Matrix4x4::identity();
  Matrix4x4 local() const { return has_matrix ? matrix : Matrix4x4::TRS(t, r, s); }
};

Trs node_rest(const tinygltf::Node& n) {
  Trs x;
  // The parts a node does not state have empty arrays and keep the defaults of Trs. In the matrix,
  // source index c * 4 + r goes to row r, column c: index 12, the x of the translation, lands in
  // m[0][3].
  if (n.matrix.size() == 16) {
    x.has_matrix = true;
    for (int c = 0; c < 4; ++c)  // glTF matrices are column by column
      for (int r = 0; r < 4; ++r)
        x.matrix.m[static_cast<size_t>(r)][static_cast<size_t>(c)] =
            static_cast<float>(n.matrix[static_cast<size_t>(c * 4 + r)]);
  }
  if (n.translation.size() == 3)
    x.t = {static_cast<float>(n.translation[0]), static_cast<float>(n.translation[1]),
           static_cast<float>(n.translation[2])};
  if (n.rotation.size() == 4)
    x.r = {static_cast<float>(n.rotation[0]), static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2]),
           static_cast<float>(n.rotation[3])};
  if (n.scale.size() == 3)
    x.s = {static_cast<float>(n.scale[0]), static_cast<float>(n.scale[1]), static_cast<float>(n.scale[2])};
  return x;
}

// Blends two rotations, with t running from 0 for a to 1 for b, and returns a unit quaternion.
Quaternion nlerp(Quaternion a, Quaternion b, float t) {
  const float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  // A quaternion and its negative are the same rotation. Flipping b when the dot product is
  // negative makes the blend take the shorter way round.
  if (dot < 0) b = {-b.x, -b.y, -b.z, -b.w};
  // Spherical interpolation, falling back to a normalised lerp for nearly equal rotations.
  const float d = std::fabs(dot);
  float wa = 1 - t, wb = t;
  // Close to 1 the angle and its sine go towards 0, and the division below would lose its
  // precision, so the plain weights stay. Example: with d = 0.7071 the angle is 45 degrees, and at
  // t = 0.5 both weights are 0.3827 / 0.7071 = 0.541.
  if (d < 0.9995f) {
    const float theta = std::acos(std::clamp(d, -1.0f, 1.0f));
    const float s = std::sin(theta);
    wa = std::sin((1 - t) * theta) / s;
    wb = std::sin(t * theta) / s;
  }
  Quaternion q{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
  const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  // A zero length can't be divided by, so the default quaternion is returned in that case.
  return n > 0 ? Quaternion{q.x / n, q.y / n, q.z / n, q.w / n} : Quaternion{};
}

// One animated property of one node. bake_gltf_files fills it only after checking that there is at
// least one key and that the number of values fits, and sample indexes without checking again.
struct Channel {
  int node;
  std::string path;  // translation, rotation, scale
  std::vector<float> times;
  std::vector<float> values;  // 3 or 4 a key (the middle value of cubic-spline keys)
  bool step = false;
};

// The channel's value at `t`: clamped to its first and last keys, linear (spherical for
// rotations) between them, or held for STEP.
void sample(const Channel& c, float t, Trs& into) {
  const size_t per = c.path == "rotation" ? 4 : 3;
  const size_t keys = c.times.size();
  // Finds the last key that is not later than t. With keys at 0, 1 and 3 and t = 2 this is key 1,
  // the next is key 2, and f below is (2 - 1) / (3 - 1) = 0.5.
  size_t k = 0;
  while (k + 1 < keys && c.times[k + 1] <= t) ++k;
  float f = 0;
  size_t k1 = k;
  // Before the first key and from the last key on, both indices stay equal and f stays 0, which
  // holds the end value.
  if (k + 1 < keys && t > c.times[k]) {
    k1 = k + 1;
    const float span = c.times[k1] - c.times[k];
    // Two keys at the same time give a span of 0, and the test keeps that out of the division.
    // STEP uses 0 as well, so the earlier key holds until the next one is reached.
    f = c.step || span <= 0 ? 0 : std::clamp((t - c.times[k]) / span, 0.0f, 1.0f);
  }
  const float* a = &c.values[k * per];
  const float* b = &c.values[k1 * per];
  if (per == 4) {
    into.r = nlerp({a[0], a[1], a[2], a[3]}, {b[0], b[1], b[2], b[3]}, f);
  } else {
    const Vector3 v{a[0] + (b[0] - a[0]) * f, a[1] + (b[1] - a[1]) * f, a[2] + (b[2] - a[2]) * f};
    if (c.path == "translation")
      into.t = v;
    else
      into.s = v;
  }
  // Without this, local() would go on using the matrix from the file and ignore the sampled part.
  // The parts without a channel keep what node_rest put there.
  into.has_matrix = false;
}

// Mirrors z: glTF's front (+z) comes to face the scene camera, which looks down +z.
const Matrix4x4 kFlipZ = [] {
  // The mirror is its own inverse, so kFlipZ * M * kFlipZ is the transform M expressed in the
  // mirrored space.
  Matrix4x4 m = Matrix4x4::identity();
  m.m[2][2] = -1;
  return m;
}();

std::string hex_colour(const std::vector<double>& rgba) {
  // Rounds to the nearest step and limits the result to a byte: 0.5 * 255 = 127.5 becomes 128,
  // written as 80, and anything above 1 stays at FF.
  auto c = [](double v) { return std::clamp(static_cast<int>(std::lround(v * 255)), 0, 255); };
  // Room for the "#", eight hex digits and the closing zero.
  char buf[10];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", c(rgba[0]), c(rgba[1]), c(rgba[2]),
                c(rgba.size() > 3 ? rgba[3] : 1));
  return buf;
}

}  // namespace

// Everything is baked in memory before the folder is touched, so a model that fails writes
// nothing. When a write fails, the files before it stay on disk and are already listed in the
// report.
bool bake_gltf(const BakeOptions& o, BakeReport& report, std::string& error) {
  std::vector<BakedFile> files;
  if (!bake_gltf_files(o, files, report, error)) return false;
  std::error_code ec;
  fs::create_directories(o.out_dir, ec);
  if (ec) {
    error = "cannot make " + o.out_dir + ": " + ec.message();
    return false;
  }
  for (const auto& f : files) {
    const std::string path = (fs::path(o.out_dir) / f.name).string();
    if (!engine::write_file_atomically(path, f.bytes, &error)) {
      // The right side is put together first, so the writer's own message in error is still there
      // to be appended.
      error = "cannot write " + path + ": " + error;
      return false;
    }
    report.files.push_back(path);
  }
  return true;
}

// On failure files is left as it was, because it is filled only after the last check. The report
// is different: its clip lines are added while baking and may already be there when a later step
// fails.
bool bake_gltf_files(const BakeOptions& o, std::vector<BakedFile>& files, BakeReport& report, std::string& error) {
  try {
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!(o.frameRate > 0 && o.frameRate <= 1000)) throw Bad{"the frame rate must be above 0 and at most 1000"};
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(&skip_image, nullptr);
    tinygltf::Model m;
    std::string err, warn;
    // Only the extension .glb selects the binary loader. Any other name is read as the JSON form.
    const bool binary = fs::path(o.model).extension() == ".glb";
    const bool ok = binary ? loader.LoadBinaryFromFile(&m, &err, &warn, o.model)
                           : loader.LoadASCIIFromFile(&m, &err, &warn, o.model);
    if (!ok) throw Bad{"cannot read " + o.model + ": " + (err.empty() ? "not a glTF 2.0 file" : err)};
    if (m.skins.empty()) throw Bad{o.model + " has no skin: baking needs a mesh skinned to bones"};
    if (m.animations.empty()) throw Bad{o.model + " has no animation: baking samples animations into frames"};
    // Only the first skin is baked. The search below looks for the first node that uses skin 0 and
    // has a mesh, and that node's mesh is the one written.
    const tinygltf::Skin& skin = m.skins[0];
    if (skin.joints.empty()) throw Bad{o.model + ": its skin has no joints"};
    int mesh_node = -1;
    for (size_t i = 0; i < m.nodes.size(); ++i)
      if (m.nodes[i].skin == 0 && m.nodes[i].mesh >= 0) {
        mesh_node = static_cast<int>(i);
        break;
      }
    if (mesh_node < 0) throw Bad{o.model + ": no node draws a mesh with its skin"};
    if (static_cast<size_t>(m.nodes[static_cast<size_t>(mesh_node)].mesh) >= m.meshes.size())
      throw Bad{o.model + ": the skinned node's mesh does not exist"};

    // The node tree.
    const size_t node_count = m.nodes.size();
    std::vector<int> parent(node_count, -1);
    for (size_t i = 0; i < node_count; ++i)
      for (int c : m.nodes[i].children) {
        // The glTF nodes list only their children, so parents are derived here. A node that
        // already has a parent, a child that is its own parent and an index out of range are all
        // refused.
        if (c < 0 || static_cast<size_t>(c) >= node_count || parent[static_cast<size_t>(c)] != -1 ||
            c == static_cast<int>(i))
          throw Bad{o.model + ": the nodes do not form a tree"};
        parent[static_cast<size_t>(c)] = static_cast<int>(i);
      }
    // A ring of nodes passes the check above because each has exactly one parent. A walk of more
    // steps than there are nodes must have come back to one, so it is refused. The parent loops
    // further down rely on this to end.
    for (size_t i = 0; i < node_count; ++i) {  // no cycles: every chain of parents ends
      size_t steps = 0;
      for (int p = parent[i]; p >= 0; p = parent[static_cast<size_t>(p)])
        if (++steps > node_count) throw Bad{o.model + ": the nodes do not form a tree"};
    }
    std::vector<Trs> rest(node_count);
    for (size_t i = 0; i < node_count; ++i) rest[i] = node_rest(m.nodes[i]);
    // Starts with the node's own matrix and puts each parent's on the left on the way up, so the
    // result is root * ... * parent * node. The pose is an argument because it changes with each
    // frame.
    auto world_of = [&](const std::vector<Trs>& pose, int node) {
      Matrix4x4 w = pose[static_cast<size_t>(node)].local();
      for (int p = parent[static_cast<size_t>(node)]; p >= 0; p = parent[static_cast<size_t>(p)])
        w = pose[static_cast<size_t>(p)].local() * w;
      return w;
    };

    // Bones.
    const size_t bones = skin.joints.size();
    // Besides the lookup from node to bone, the map shows when a joint is listed twice, which is
    // refused too.
    std::map<int, int> bone_of;  // node -> bone
    for (size_t b = 0; b < bones; ++b) {
      const int node = skin.joints[b];
      if (node < 0 || static_cast<size_t>(node) >= node_count || bone_of.count(node))
        throw Bad{o.model + ": a joint is not a node"};
      bone_of[node] = static_cast<int>(b);
    }
    std::vector<float> ibm(bones * 16, 0.0f);
    if (skin.inverseBindMatrices >= 0) {
      ibm = read_accessor(m, skin.inverseBindMatrices, 16, "inverseBindMatrices");
      if (ibm.size() != bones * 16) throw Bad{o.model + ": one inverse bind matrix a joint is needed"};
    } else {
      // Without inverse bind matrices glTF means identity. In 16 values the diagonal sits at 0, 5,
      // 10 and 15, which is d * 5.
      for (size_t b = 0; b < bones; ++b)
        for (int d = 0; d < 4; ++d) ibm[b * 16 + static_cast<size_t>(d * 5)] = 1;
    }
    const std::string bytes = engine::read_file(o.model).value_or("");
    const std::string name = o.name.empty() ? fs::path(o.model).stem().string() : o.name;
    // The name becomes the start of the output file names, so a slash is refused: it would point
    // into another folder.
    if (!engine::is_contained_name(name) || name.find('/') != std::string::npos)
      throw Bad{"'" + name + "' cannot name the baked files"};
    GpuAnimation anim(name);
    // The guid is made from the name and the first 16 hex digits of the model file's MD5, so
    // baking the same file under the same name gives the same guid again.
    anim.guid = name + "-" + engine::md5_hex(bytes).substr(0, 16);
    for (size_t b = 0; b < bones; ++b) {
      GpuAnimationBone bone;
      const int node = skin.joints[b];
      bone.name = m.nodes[static_cast<size_t>(node)].name.empty() ? "joint" + std::to_string(b)
                                                                  : m.nodes[static_cast<size_t>(node)].name;
      bone.guid = anim.guid + "/" + std::to_string(b);
      // The parent bone is the nearest ancestor that is a joint. Plain nodes in between are
      // skipped here, though their transforms still count, because world_of walks the full node
      // chain.
      for (int p = parent[static_cast<size_t>(node)]; p >= 0; p = parent[static_cast<size_t>(p)])
        if (auto it = bone_of.find(p); it != bone_of.end()) {
          bone.parentBoneIdx = it->second;
          break;
        }
      Matrix4x4 inv;
      for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
          inv.m[static_cast<size_t>(r)][static_cast<size_t>(c)] = ibm[b * 16 + static_cast<size_t>(c * 4 + r)];
      // The bind pose is mirrored on both sides so that it fits vertices whose z has been negated.
      bone.bindPose = kFlipZ * inv * kFlipZ;
      anim.bones.push_back(std::move(bone));
    }
    // A second pass, because a joint may be listed before its parent and the parent's entry must
    // exist before children are added to it.
    for (size_t b = 0; b < bones; ++b)
      if (anim.bones[b].parentBoneIdx >= 0)
        anim.bones[static_cast<size_t>(anim.bones[b].parentBoneIdx)].childrenBonesIndices.push_back(
            static_cast<int32_t>(b));
    anim.rootBoneIndex = 0;
    // The root is the first bone without a parent bone. A skin may have several of these, and the
    // later ones keep their negative parent index.
    for (size_t b = 0; b < bones; ++b)
      if (anim.bones[b].parentBoneIdx < 0) {
        anim.rootBoneIndex = static_cast<int32_t>(b);
        break;
      }

    // Clips.
    for (size_t ai = 0; ai < m.animations.size(); ++ai) {
      const tinygltf::Animation& a = m.animations[ai];
      std::vector<Channel> channels;
      float length = 0;
      for (const auto& ch : a.channels) {
        if (ch.target_path != "translation" && ch.target_path != "rotation" && ch.target_path != "scale")
          continue;  // weights
        if (ch.sampler < 0 || static_cast<size_t>(ch.sampler) >= a.samplers.size() || ch.target_node < 0 ||
            static_cast<size_t>(ch.target_node) >= node_count)
          throw Bad{o.model + ": animation " + std::to_string(ai) + " has a channel without sampler or node"};
        const auto& s = a.samplers[static_cast<size_t>(ch.sampler)];
        Channel c{ch.target_node,
                  ch.target_path,
                  read_accessor(m, s.input, 1, "animation input"),
                  {},
                  s.interpolation == "STEP"};
        const int per = ch.target_path == "rotation" ? 4 : 3;
        std::vector<float> values = read_accessor(m, s.output, per, "animation output");
        const bool cubic = s.interpolation == "CUBICSPLINE";
        const size_t keys = c.times.size();
        // Cubic-spline output has three entries a key. For 10 rotation keys that means 10 * 4 = 40
        // floats, or 120 with tangents. The check also makes the back() call below valid, since
        // there is at least one key.
        if (keys == 0 || values.size() != keys * static_cast<size_t>(per) * (cubic ? 3 : 1))
          throw Bad{o.model + ": animation " + std::to_string(ai) + " has keys and values that do not match"};
        if (cubic) {  // in-tangent, value, out-tangent a key: the values alone
          // For translations, per is 3, so key 1 copies the floats from (3 + 1) * 3 = 12 up to,
          // but not including, (3 + 2) * 3 = 15. With the tangents dropped, sample treats these
          // keys like linear ones.
          for (size_t k = 0; k < keys; ++k)
            c.values.insert(c.values.end(),
                            values.begin() + static_cast<std::ptrdiff_t>((3 * k + 1) * static_cast<size_t>(per)),
                            values.begin() + static_cast<std::ptrdiff_t>((3 * k + 2) * static_cast<size_t>(per)));
        } else {
          c.values = std::move(values);
        }
        // The clip lasts until the latest final key of its channels. Shorter channels hold their
        // last value until then.
        length = std::max(length, c.times.back());
        channels.push_back(std::move(c));
      }
      GpuAnimationClip clip;
      clip.name = a.name.empty() ? "clip" + std::to_string(ai) : a.name;
      clip.frameRate = o.frameRate;
      clip.length = length;
      // Once when asked for, or when the model says so ("extras": {"wrapMode": "Once"}).
      const bool once_extra = a.extras.IsObject() && a.extras.Has("wrapMode") && a.extras.Get("wrapMode").IsString() &&
                              a.extras.Get("wrapMode").Get<std::string>() == "Once";
      // The list is compared with the name after the fallback above, so an unnamed first animation
      // can be chosen as "clip0".
      clip.wrapMode = once_extra || std::find(o.once.begin(), o.once.end(), clip.name) != o.once.end()
                          ? engine::WrapMode::Once
                          : engine::WrapMode::Loop;
      // At least one frame is sampled even when the length is too short for any. The length is
      // then set to match one frame, 1/30 second at 30 frames a second.
      const int frames = std::max(1, clip.FrameCount());
      if (clip.FrameCount() < 1) clip.length = 1 / o.frameRate;  // a pose: one frame
      for (int f = 0; f < frames; ++f) {
        // Computed from the frame number and not added up, so rounding errors don't grow: at 30
        // frames a second frame 15 is sampled at 0.5 seconds.
        const float t = static_cast<float>(f) / o.frameRate;
        // Each frame starts again from the rest pose, so nodes without a channel keep their rest
        // transform and nothing is carried over from the frame before.
        std::vector<Trs> pose = rest;
        for (const auto& c : channels) sample(c, t, pose[static_cast<size_t>(c.node)]);
        // Vertices are stored in the space of the mesh node, so joint transforms are brought into
        // that space. The node or its parents may be animated themselves, hence the inverse is
        // taken for each frame.
        const Matrix4x4 mesh_inv = world_of(pose, mesh_node).inverse();
        GpuAnimationFrame frame;
        for (size_t b = 0; b < bones; ++b) {
          const Matrix4x4 joint = mesh_inv * world_of(pose, skin.joints[b]);
          // The bind pose already carries a mirror on each side, and two mirrors in a row cancel
          // out. The product is therefore mirror * joint * inverse bind * mirror: it takes a
          // mirrored vertex from the bind pose straight to its place in this frame.
          frame.matrices.push_back(kFlipZ * joint * kFlipZ * anim.bones[b].bindPose);
        }
        clip.frames.push_back(std::move(frame));
      }
      report.clips.push_back(clip.name + " (" + std::to_string(frames) + " frames, " +
                             (clip.wrapMode == engine::WrapMode::Once ? "Once" : "Loop") + ")");
      anim.clips.push_back(std::move(clip));
    }

    // The mesh: every triangle primitive of the skinned node's mesh.
    engine::Mesh mesh(name);
    const tinygltf::Mesh& gm = m.meshes[static_cast<size_t>(m.nodes[static_cast<size_t>(mesh_node)].mesh)];
    for (const auto& prim : gm.primitives) {
      // Lines, points, strips and fans are passed over. A mode of -1 is the loader's unset value,
      // and glTF's default is triangles.
      if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) continue;
      // Gives the accessor index of an attribute, or -1 when the primitive does not have it.
      auto attr = [&](const char* key) {
        auto it = prim.attributes.find(key);
        return it == prim.attributes.end() ? -1 : it->second;
      };
      if (attr("POSITION") < 0 || attr("JOINTS_0") < 0 || attr("WEIGHTS_0") < 0)
        throw Bad{o.model + ": a primitive of the skinned mesh lacks POSITION, JOINTS_0 or WEIGHTS_0"};
      const auto pos = read_accessor(m, attr("POSITION"), 3, "POSITION");
      const size_t n = pos.size() / 3;
      const auto joints = read_accessor(m, attr("JOINTS_0"), 4, "JOINTS_0");
      const auto weights = read_accessor(m, attr("WEIGHTS_0"), 4, "WEIGHTS_0");
      std::vector<float> normals, uvs;
      if (attr("NORMAL") >= 0) normals = read_accessor(m, attr("NORMAL"), 3, "NORMAL");
      if (attr("TEXCOORD_0") >= 0) uvs = read_accessor(m, attr("TEXCOORD_0"), 2, "TEXCOORD_0");
      // The loop below reads these arrays with the vertex number alone, so their lengths have to
      // agree with the positions first. Normals and texture coordinates may be missing altogether.
      if (joints.size() != n * 4 || weights.size() != n * 4 || (!normals.empty() && normals.size() != n * 3) ||
          (!uvs.empty() && uvs.size() != n * 2))
        throw Bad{o.model + ": the skinned mesh's attributes differ in length"};
      // The primitives are joined into one mesh, while their indices count from 0 in each. After a
      // first primitive of 100 vertices, index 5 of the second becomes 105.
      const int base = mesh.vertexCount();
      for (size_t v = 0; v < n; ++v) {
        // The same mirror as kFlipZ, applied by hand. Positions, normals and matrices must agree
        // on it, or the skinned mesh comes apart.
        mesh.vertices.push_back({pos[3 * v], pos[3 * v + 1], -pos[3 * v + 2]});
        if (!normals.empty()) mesh.normals.push_back({normals[3 * v], normals[3 * v + 1], -normals[3 * v + 2]});
        // glTF counts v downwards from the top; textures here count from the bottom.
        if (!uvs.empty()) mesh.uv.push_back({uvs[2 * v], 1 - uvs[2 * v + 1]});
        engine::BoneWeight w;
        for (size_t k = 0; k < 4; ++k) {
          const float j = joints[4 * v + k];
          // The joint numbers in a vertex count the skin's joint list. The bones were made in that
          // order, so a number in range is used as the bone index without a lookup.
          if (j < 0 || j >= static_cast<float>(bones))
            throw Bad{o.model + ": a vertex names joint " + std::to_string(static_cast<int>(j)) + " of " +
                      std::to_string(bones)};
          w.boneIndex[k] = static_cast<int>(j);
          w.weight[k] = weights[4 * v + k];
        }
        mesh.boneWeights.push_back(w);
      }
      if (prim.indices >= 0) {
        const auto idx = read_accessor(m, prim.indices, 1, "indices");
        for (float i : idx) mesh.triangles.push_back(base + static_cast<int>(i));
      } else {
        // Without indices the vertices are used in their order, three to a triangle.
        for (size_t v = 0; v < n; ++v) mesh.triangles.push_back(base + static_cast<int>(v));
      }
    }
    // Mirroring z turns the winding round: put it back, so fronts stay counter-clockwise.
    for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) std::swap(mesh.triangles[t + 1], mesh.triangles[t + 2]);
    // Empty when every primitive was passed over because of its mode.
    if (mesh.vertices.empty()) throw Bad{o.model + ": the skinned mesh has no triangles"};
    if (std::string why = mesh.validate(static_cast<int>(bones)); !why.empty()) throw Bad{o.model + ": " + why};

    std::string texture_error;
    // An empty result is the sign of failure, with the reason in texture_error. The texture size
    // for the report is read from anim only after this call.
    const std::string texture = kel::gpuanim::bake_matrix_texture(anim, &texture_error);
    if (texture.empty()) throw Bad{o.model + ": " + texture_error};

    // White is used when the mesh's first primitive has no valid material. Materials of the other
    // primitives don't count, because the joined mesh gets just one.
    std::string colour = "#FFFFFFFF";
    if (!gm.primitives.empty() && gm.primitives[0].material >= 0 &&
        static_cast<size_t>(gm.primitives[0].material) < m.materials.size())
      colour =
          hex_colour(m.materials[static_cast<size_t>(gm.primitives[0].material)].pbrMetallicRoughness.baseColorFactor);
    const engine::Json material = {{"shader", std::string(engine::kGpuSkinningShader)}, {"color", colour}};
    // The prefab ties the baked files together by name. For a model named "fox" it refers to
    // fox.gpuanim, fox.mesh, the material fox and the texture data fox_matrices, and it starts
    // with clip 0. Renaming an output file below means changing its name here too.
    const engine::Json prefab = {
        {"name", name},
        {"components", engine::Json::array({{{"type", "K4Engine.GpuAnimation.GpuAnimationController"},
                                             {"m_GpuAnimation", name + ".gpuanim"},
                                             {"m_Mesh", name + ".mesh"},
                                             {"m_Mat", name},
                                             {"m_TextureRawData", name + "_matrices"},
                                             {"m_DefaultClipIndex", 0}}})}};

    // No Bad is thrown from here on, so a model that fails a check adds none of the five files.
    files.push_back({name + std::string(kel::gpuanim::kAnimationSuffix), kel::gpuanim::write_gpu_animation(anim)});
    files.push_back({name + std::string(kel::gpuanim::kMeshSuffix), kel::gpuanim::write_mesh(mesh)});
    files.push_back({name + std::string(kel::gpuanim::kMatricesSuffix), texture});
    files.push_back({name + ".mat", material.dump(1) + "\n"});
    files.push_back({name + ".prefab", prefab.dump(1) + "\n"});

    report.name = name;
    report.bones = static_cast<int>(bones);
    report.vertices = mesh.vertexCount();
    report.triangles = static_cast<int>(mesh.triangles.size() / 3);
    report.textureWidth = anim.textureWidth;
    report.textureHeight = anim.textureHeight;
    return true;
  } catch (const Bad& bad) {
    error = bad.what;
    return false;
  }
}

}  // namespace kel::anim
