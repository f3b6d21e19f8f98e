/*
 * Turns baked GPU animations and meshes into JSON text and back. The writers copy the fields as
 * they stand; the checking is done by the readers, which parse the text and pull each value
 * through small typed helpers. A helper that meets a bad value throws with the path of the field,
 * and the catch at the end of the reader turns that into a null result and an error text. Sizes
 * are read before what depends on them: bones before the root index and clips, vertices before the
 * other mesh arrays.
 */
#include "gpuanim/baked_animation_format.h"

#include <cmath>

#include "engine/base/json.h"

namespace kel::gpuanim {

namespace {

using engine::Json;
using K4Engine::GpuAnimation::GpuAnimation;
using K4Engine::GpuAnimation::GpuAnimationBone;
using K4Engine::GpuAnimation::GpuAnimationClip;

// Thrown inside the readers only, caught at their top: the message names the field.
struct Bad {
  std::string what;
};

// The result refers into `j`, so the parsed document must outlive it. `where` names the enclosing
// object, which gives messages such as: bones[2]: no "guid".
const Json& field(const Json& j, const char* key, const std::string& where) {
  auto it = j.find(key);
  if (it == j.end()) throw Bad{where + ": no \"" + key + "\""};
  return *it;
}

// Finiteness is tested after narrowing to float, so 1e300 is refused although a double holds it.
float number(const Json& j, const std::string& where) {
  if (!j.is_number()) throw Bad{where + ": expected a number, got " + engine::describe_json_kind(j)};
  const double d = j.get<double>();
  if (!std::isfinite(static_cast<float>(d))) throw Bad{where + ": not a finite number"};
  return static_cast<float>(d);
}

// Both bounds are inclusive. The final cast keeps the value only because callers pass bounds that
// fit 32 bits, so a new caller must do the same.
int32_t integer(const Json& j, const std::string& where, int64_t lo, int64_t hi) {
  if (!j.is_number_integer()) throw Bad{where + ": expected a whole number, got " + engine::describe_json_kind(j)};
  const int64_t v = j.get<int64_t>();
  if (v < lo || v > hi)
    throw Bad{where + ": " + std::to_string(v) + " is outside " + std::to_string(lo) + ".." + std::to_string(hi)};
  return static_cast<int32_t>(v);
}

std::string text(const Json& j, const std::string& where) {
  if (!j.is_string()) throw Bad{where + ": expected a string, got " + engine::describe_json_kind(j)};
  return j.get<std::string>();
}

// Hands back its own argument, so it can wrap a `field` call and the result still refers into the
// document.
const Json& array(const Json& j, const std::string& where) {
  if (!j.is_array()) throw Bad{where + ": expected an array, got " + engine::describe_json_kind(j)};
  return j;
}

// Flattens row by row, the order `read_matrix` expects: row 1, column 3 lands at index 7.
Json matrix_json(const engine::Matrix4x4& m) {
  Json out = Json::array();
  for (const auto& row : m.m)
    for (float v : row) out.push_back(v);
  return out;
}

// Undoes `matrix_json`: index 7 goes to row 7 / 4 = 1, column 7 % 4 = 3.
engine::Matrix4x4 read_matrix(const Json& j, const std::string& where) {
  if (!j.is_array() || j.size() != 16) throw Bad{where + ": expected 16 numbers, row by row"};
  engine::Matrix4x4 m;
  for (int i = 0; i < 16; ++i)
    m.m[static_cast<size_t>(i / 4)][static_cast<size_t>(i % 4)] = number(j[static_cast<size_t>(i)], where);
  return m;
}

// Reads a flat array holding `per` values for each of `count` vertices; with 3 per vertex and 10
// vertices it must have exactly 30. `F` converts one element and is given its indexed path for the
// error text.
template <class F>
std::vector<float> floats(const Json& j, const std::string& where, size_t per, size_t count) {
  array(j, where);
  if (j.size() != per * count)
    throw Bad{where + ": " + std::to_string(j.size()) + " numbers, expected " + std::to_string(per) + " for each of " +
              std::to_string(count) + " vertices"};
  std::vector<float> out;
  out.reserve(j.size());
  for (size_t i = 0; i < j.size(); ++i) out.push_back(F{}(j[i], where + "[" + std::to_string(i) + "]"));
  return out;
}

// Wraps `number` in a type, because `floats` takes its converter as a template argument and
// constructs it itself.
struct AsFloat {
  float operator()(const Json& j, const std::string& where) const { return number(j, where); }
};

}  // namespace

std::string write_gpu_animation(const GpuAnimation& a) {
  Json j = Json::object();
  j["guid"] = a.guid;
  j["rootBoneIndex"] = a.rootBoneIndex;
  j["textureWidth"] = a.textureWidth;
  j["textureHeight"] = a.textureHeight;
  Json bones = Json::array();
  // Array order matters: parent, child and root indices are positions in this list.
  for (const auto& b : a.bones) {
    bones.push_back({{"guid", b.guid},
                     {"name", b.name},
                     {"parentBoneIdx", b.parentBoneIdx},
                     {"childrenBonesIndices", b.childrenBonesIndices},
                     {"bindPose", matrix_json(b.bindPose)}});
  }
  j["bones"] = std::move(bones);
  Json clips = Json::array();
  for (const auto& c : a.clips) {
    clips.push_back({{"name", c.name},
                     {"frameRate", c.frameRate},
                     {"wrapMode", static_cast<int>(c.wrapMode)},
                     {"splitIdxInPixels", c.splitIdxInPixels},
                     {"length", c.length}});
  }
  j["clips"] = std::move(clips);
  return j.dump(1) + "\n";
}

// Returns null on any failure, never a partly filled animation. `error` may be null when a field
// is bad; the message is then dropped.
std::shared_ptr<GpuAnimation> read_gpu_animation(std::string_view source, std::string name, std::string* error) {
  auto parsed = engine::parse_json_bounded(source, error);
  if (!parsed) return nullptr;
  try {
    const Json& j = *parsed;
    if (!j.is_object()) throw Bad{"the file: expected an object"};
    auto a = std::make_shared<GpuAnimation>(std::move(name));
    a->guid = text(field(j, "guid", "the file"), "guid");
    if (a->guid.empty()) throw Bad{"guid: must not be empty (controllers share resources by it)"};
    // With both sides at most 16384, the texture has at most 268435456 pixels, so a pixel index
    // fits the 32-bit result of `integer`.
    a->textureWidth = integer(field(j, "textureWidth", "the file"), "textureWidth", 1, 16384);
    a->textureHeight = integer(field(j, "textureHeight", "the file"), "textureHeight", 1, 16384);
    const Json& bones = array(field(j, "bones", "the file"), "bones");
    if (bones.empty()) throw Bad{"bones: a skinned animation has at least one bone"};
    const int64_t bone_count = static_cast<int64_t>(bones.size());
    for (size_t i = 0; i < bones.size(); ++i) {
      const std::string at = "bones[" + std::to_string(i) + "]";
      const Json& b = bones[i];
      if (!b.is_object()) throw Bad{at + ": expected an object"};
      GpuAnimationBone bone;
      bone.guid = text(field(b, "guid", at), at + ".guid");
      bone.name = text(field(b, "name", at), at + ".name");
      // The bound is the size of the whole array, so a bone may name a parent that comes later in
      // the file. -1 is the one accepted value that is no bone's index.
      bone.parentBoneIdx = integer(field(b, "parentBoneIdx", at), at + ".parentBoneIdx", -1, bone_count - 1);
      const Json& children = array(field(b, "childrenBonesIndices", at), at + ".childrenBonesIndices");
      for (size_t c = 0; c < children.size(); ++c)
        bone.childrenBonesIndices.push_back(
            integer(children[c], at + ".childrenBonesIndices[" + std::to_string(c) + "]", 0, bone_count - 1));
      bone.bindPose = read_matrix(field(b, "bindPose", at), at + ".bindPose");
      a->bones.push_back(std::move(bone));
    }
    a->rootBoneIndex = integer(field(j, "rootBoneIndex", "the file"), "rootBoneIndex", 0, bone_count - 1);
    const int64_t pixels = static_cast<int64_t>(a->textureWidth) * a->textureHeight;
    const Json& clips = array(field(j, "clips", "the file"), "clips");
    for (size_t i = 0; i < clips.size(); ++i) {
      const std::string at = "clips[" + std::to_string(i) + "]";
      const Json& c = clips[i];
      if (!c.is_object()) throw Bad{at + ": expected an object"};
      GpuAnimationClip clip;
      clip.name = text(field(c, "name", at), at + ".name");
      clip.frameRate = number(field(c, "frameRate", at), at + ".frameRate");
      clip.length = number(field(c, "length", at), at + ".length");
      if (clip.frameRate <= 0 || clip.length < 0) throw Bad{at + ": frameRate must be above 0 and length not below 0"};
      // The range check alone would let 3, 5, 6 and 7 through; the next test refuses them before
      // the cast to the enum.
      const int32_t mode = integer(field(c, "wrapMode", at), at + ".wrapMode", 0, 8);
      if (mode != 0 && mode != 1 && mode != 2 && mode != 4 && mode != 8)
        throw Bad{at + ".wrapMode: " + std::to_string(mode) + " is not a wrap mode (0, 1 Once, 2 Loop, 4, 8)"};
      clip.wrapMode = static_cast<engine::WrapMode>(mode);
      clip.splitIdxInPixels = integer(field(c, "splitIdxInPixels", at), at + ".splitIdxInPixels", 0, pixels);
      // Every frame of the clip must lie inside the texture, or the shader would read past it.
      const int64_t end = clip.splitIdxInPixels + static_cast<int64_t>(clip.FrameCount()) * bone_count * 3;
      // Each bone takes three pixels a frame. In a 64 x 32 texture (2048 pixels), 20 bones and 30
      // frames need 1800, so a clip starting at pixel 248 ends at exactly 2048 and passes, while
      // one starting at 249 is refused.
      if (end > pixels)
        throw Bad{at + ": its " + std::to_string(clip.FrameCount()) + " frames end at pixel " + std::to_string(end) +
                  ", past the texture's " + std::to_string(pixels)};
      a->clips.push_back(std::move(clip));
    }
    return a;
  } catch (const Bad& bad) {
    if (error) *error = bad.what;
    return nullptr;
  }
}

// Each attribute becomes one flat array. An attribute the mesh lacks is written as an empty array,
// which `read_mesh` treats like a missing key.
std::string write_mesh(const engine::Mesh& m) {
  Json j = Json::object();
  Json v = Json::array(), n = Json::array(), uv = Json::array(), bi = Json::array(), bw = Json::array();
  for (const auto& p : m.vertices) v.insert(v.end(), {p.x, p.y, p.z});
  for (const auto& p : m.normals) n.insert(n.end(), {p.x, p.y, p.z});
  for (const auto& p : m.uv) uv.insert(uv.end(), {p.x, p.y});
  // Indices and weights go to two parallel arrays, four entries a vertex: influence 1 of vertex 2
  // is at position 9 in both.
  for (const auto& w : m.boneWeights) {
    for (int k = 0; k < 4; ++k) {
      bi.push_back(w.boneIndex[static_cast<size_t>(k)]);
      bw.push_back(w.weight[static_cast<size_t>(k)]);
    }
  }
  j["vertices"] = std::move(v);
  j["normals"] = std::move(n);
  j["uv"] = std::move(uv);
  j["boneIndices"] = std::move(bi);
  j["boneWeights"] = std::move(bw);
  j["triangles"] = m.triangles;
  return j.dump() + "\n";
}

std::shared_ptr<engine::Mesh> read_mesh(std::string_view source, std::string name, std::string* error) {
  auto parsed = engine::parse_json_bounded(source, error);
  if (!parsed) return nullptr;
  try {
    const Json& j = *parsed;
    if (!j.is_object()) throw Bad{"the file: expected an object"};
    auto m = std::make_shared<engine::Mesh>(std::move(name));
    const Json& v = array(field(j, "vertices", "the file"), "vertices");
    // Checked before the division, which would round down: 10 numbers would otherwise count as 3
    // vertices.
    if (v.size() % 3 != 0) throw Bad{"vertices: " + std::to_string(v.size()) + " numbers, not three a vertex"};
    const size_t n = v.size() / 3;
    const auto pos = floats<AsFloat>(v, "vertices", 3, n);
    for (size_t i = 0; i < n; ++i) m->vertices.push_back({pos[3 * i], pos[3 * i + 1], pos[3 * i + 2]});
    // A missing key or an empty array means the mesh lacks the attribute. Anything else must be an
    // array with exactly `per` numbers for each vertex.
    auto optional = [&](const char* key, size_t per) -> std::vector<float> {
      auto it = j.find(key);
      if (it == j.end() || (it->is_array() && it->empty())) return {};
      return floats<AsFloat>(*it, key, per, n);
    };
    const auto normals = optional("normals", 3);
    for (size_t i = 0; i < normals.size() / 3; ++i)
      m->normals.push_back({normals[3 * i], normals[3 * i + 1], normals[3 * i + 2]});
    const auto uv = optional("uv", 2);
    for (size_t i = 0; i < uv.size() / 2; ++i) m->uv.push_back({uv[2 * i], uv[2 * i + 1]});
    const auto weights = optional("boneWeights", 4);
    // The weights decide whether the mesh is skinned; without them `boneIndices` is not even
    // looked at.
    if (!weights.empty()) {
      const Json& bi = array(field(j, "boneIndices", "the file"), "boneIndices");
      if (bi.size() != 4 * n)
        throw Bad{"boneIndices: " + std::to_string(bi.size()) + " numbers, expected 4 for each of " +
                  std::to_string(n) + " vertices"};
      for (size_t i = 0; i < n; ++i) {
        engine::BoneWeight w;
        for (size_t k = 0; k < 4; ++k) {
          // The mesh file holds no bone list, so an index can't be checked here against the bones
          // of an animation.
          w.boneIndex[k] = integer(bi[4 * i + k], "boneIndices[" + std::to_string(4 * i + k) + "]", 0, 65535);
          w.weight[k] = weights[4 * i + k];
        }
        m->boneWeights.push_back(w);
      }
    }
    // The key is required, though the array may be empty. The vertex count is made signed before 1
    // is taken off, so a mesh without vertices gets the upper bound -1 and any index is refused.
    const Json& t = array(field(j, "triangles", "the file"), "triangles");
    for (size_t i = 0; i < t.size(); ++i)
      m->triangles.push_back(integer(t[i], "triangles[" + std::to_string(i) + "]", 0, static_cast<int64_t>(n) - 1));
    // Runs last because it needs the finished mesh; a text that isn't empty becomes the reader's
    // error.
    if (std::string why = m->validate(); !why.empty()) throw Bad{why};
    return m;
  } catch (const Bad& bad) {
    if (error) *error = bad.what;
    return nullptr;
  }
}

}  // namespace kel::gpuanim
