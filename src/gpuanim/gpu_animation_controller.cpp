/*
 * Turns a playback time into a frame number and hands it to the skinning shader. Awake checks the
 * mesh against the bones, takes a counted share of the resources through Register and wires up the
 * renderer and filter; Start then plays the default clip. Each Update draws the present time first
 * and advances it afterwards, with FrameIndex mapping time to a frame. Values common to a guid go
 * on the shared material, while the frame and clip offset go into each controller's own property
 * block.
 */
#include "gpuanim/gpu_animation_controller.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/logger.h"
#include "engine/object/game_object.h"
#include "engine/object/random.h"
#include "engine/object/runtime.h"

namespace K4Engine::GpuAnimation {

namespace {

// The engine's float comparison: equal within a millionth of the larger, or a few epsilons.
bool approximately(float a, float b) {
  const float scale = std::max(std::fabs(a), std::fabs(b));
  // The fixed floor of about 9.5e-7 rules below roughly 0.95; above that the tolerance grows, to
  // 1e-5 at 10.
  return std::fabs(b - a) < std::max(1e-6f * scale, std::numeric_limits<float>::epsilon() * 8);
}

// The list lives with the engine instance, so two runtimes (tests, a re-entry) never share it.
struct SharedResources {
  GpuAnimationController::ResList list;
};

}  // namespace

GpuAnimationController::ResList& GpuAnimationController::m_ResList(engine::Runtime& runtime) {
  if (auto* s = runtime.find_subsystem<SharedResources>()) return s->list;
  return runtime.add_subsystem(std::make_unique<SharedResources>()).list;
}

std::shared_ptr<GpuAnimationController::GpuAnimationRes> GpuAnimationController::Register(
    const std::shared_ptr<GpuAnimation>& gpuAnimation, const std::shared_ptr<engine::Mesh>& mesh,
    const std::shared_ptr<engine::Material>& material, const std::shared_ptr<engine::TextAsset>& textureRawData,
    GpuAnimationController* controller) {
  // A missing material is let through here, so the entry can lack m_Mat; Awake tests for that
  // separately.
  if (!gpuAnimation || !mesh || !textureRawData || !controller) return nullptr;
  ResList& list = m_ResList(controller->gameObject().runtime());
  std::shared_ptr<GpuAnimationRes> entry;
  for (const auto& r : list) {
    if (r->gpuAnimation && r->gpuAnimation->guid == gpuAnimation->guid) {
      entry = r;
      break;
    }
  }
  if (!entry) {
    entry = std::make_shared<GpuAnimationRes>();
    list.push_back(entry);
  }
  // Only empty slots are filled, so the first controller's assets serve all later ones of the same
  // guid, even if those bring other objects.
  if (!entry->gpuAnimation) entry->gpuAnimation = gpuAnimation;
  if (!entry->m_Mesh) entry->m_Mesh = mesh;
  if (!entry->m_Mat && material) {
    entry->m_Mat = std::make_shared<GpuAnimationMaterial>();
    // Draw writes to this copy and UnRegister destroys it, so neither touches the material passed
    // in.
    entry->m_Mat->material = material->Copy();
  }
  if (!entry->m_Texture) {
    auto texture = std::make_shared<engine::Texture2D>(kTextureName, gpuAnimation->textureWidth,
                                                       gpuAnimation->textureHeight, engine::TextureFormat::RGBAHalf,
                                                       /*mipChain=*/false, /*linear=*/true);
    // Each texel is a matrix row, and blending neighbours would mix rows of different bones or
    // frames.
    texture->filterMode = engine::FilterMode::Point;
    if (texture->LoadRawTextureData(textureRawData->bytes())) entry->m_Texture = std::move(texture);
  }
  ++entry->refCount;
  return entry;
}

void GpuAnimationController::UnRegister(GpuAnimationController* controller) {
  if (!controller || !controller->res) return;
  ResList& list = m_ResList(controller->gameObject().runtime());
  for (size_t i = list.size(); i-- > 0;) {
    if (list[i] != controller->res) continue;
    // The reference stays valid through the erase below because controller->res still holds the
    // entry.
    GpuAnimationRes& entry = *list[i];
    if (--entry.refCount <= 0) {
      entry.gpuAnimation.reset();
      entry.m_Mesh.reset();
      if (entry.m_Mat && entry.m_Mat->material) entry.m_Mat->material->Destroy();
      entry.m_Mat.reset();
      if (entry.m_Texture) entry.m_Texture->Destroy();
      entry.m_Texture.reset();
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    }
    break;
  }
  // The reference is given back: a second UnRegister of this controller must not take another.
  controller->res.reset();
  // The clip pointer points into the shared animation, which may go away with the last reference,
  // so it must not outlive res.
  controller->clip = nullptr;
  controller->m_IsPlaying = false;
}

void GpuAnimationController::Awake() {
  if (m_GpuAnimation && m_Mesh && m_Mat && m_TextureRawData) {
    // A vertex naming a bone the animation lacks would read matrices of another frame or clip.
    const std::string misfit = m_Mesh->validate(static_cast<int>(m_GpuAnimation->bones.size()));
    if (!misfit.empty()) {
      engine::log().error("GpuAnimationController on '" + gameObject().name() + "': the mesh '" + m_Mesh->name() +
                          "' does not fit the animation '" + m_GpuAnimation->guid + "': " + misfit);
      // Returning before Register takes no reference; with res null, Play and Update do nothing.
      return;
    }
    res = Register(m_GpuAnimation, m_Mesh, m_Mat, m_TextureRawData, this);
  }
  if (!res || !res->m_Mat) {
    engine::log().error("GpuAnimationController on '" + gameObject().name() +
                        "': needs m_GpuAnimation, m_Mesh, m_Mat and m_TextureRawData; it draws nothing");
    return;
  }
  auto* renderer = GetComponent<engine::MeshRenderer>();
  if (!renderer) renderer = &gameObject().AddComponent<engine::MeshRenderer>();
  auto* filter = GetComponent<engine::MeshFilter>();
  if (!filter) filter = &gameObject().AddComponent<engine::MeshFilter>();
  renderer->sharedMaterial = res->m_Mat->material;
  filter->sharedMesh = res->m_Mesh;
  m_MeshRenderer = renderer;
  m_MeshFliter = filter;
  m_MtrlPropBlk = engine::MaterialPropertyBlock();
}

void GpuAnimationController::Start() {
  if (!m_GpuAnimation || m_GpuAnimation->clips.empty()) return;
  const int last = static_cast<int>(m_GpuAnimation->clips.size()) - 1;
  // With three clips, 9 becomes 2 and -1 becomes 0.
  const int index = std::clamp(m_DefaultClipIndex, 0, last);
  // Going by name makes Play look the clip up in the shared animation, which may be a different
  // object from m_GpuAnimation with the same guid.
  Play(m_GpuAnimation->clips[static_cast<size_t>(index)].name);
}

void GpuAnimationController::Play(std::string_view clipName) {
  if (!res || !res->gpuAnimation) return;
  const GpuAnimationClip* match = nullptr;
  for (const auto& c : res->gpuAnimation->clips) {
    if (c.name == clipName) {
      match = &c;
      break;
    }
  }
  if (!match) return;
  // A paused clip fails this test, so Play starts it afresh, whereas Resume keeps its time.
  if (match == clip && m_IsPlaying) {
    if (clip->wrapMode == engine::WrapMode::Once && EndOfLoop()) time = 0;
    return;
  }
  m_IsPlaying = true;
  clip = match;
  if (clip->wrapMode == engine::WrapMode::Once) {
    time = 0;
  } else if (clip->wrapMode == engine::WrapMode::Loop) {
    // Controllers starting the same Loop clip together therefore do not all move in step.
    time = engine::Random::of(gameObject().runtime()).Range(0, clip->length);
  }
}

int GpuAnimationController::FrameIndex() const {
  if (!clip) return 0;
  const int n = clip->FrameCount();
  if (n <= 0) return 0;  // a clip without frames shows its first pixel row, never divides by 0
  // At exactly the end the modulo below would give frame 0: 1 s at 30 fps is 30, and 30 % 30 is 0.
  // This keeps the last frame, 29.
  if (approximately(time, clip->length)) return n - 1;
  const float f = time * clip->frameRate;
  // The negated test also catches NaN, and the upper bound keeps the cast to int64_t defined.
  if (!(f >= 0) || f >= static_cast<float>(std::numeric_limits<int64_t>::max())) return 0;
  // Loop time is never wrapped in Update, so the modulo does it here: 2.5 s at 30 fps with 30
  // frames is 75 % 30, frame 15.
  return static_cast<int>(static_cast<int64_t>(f) % n);
}

// With 30 frames this holds from frame 29 on, before time reaches length. It is never true for a
// clip without frames and always true for one with a single frame.
bool GpuAnimationController::EndOfLoop() const { return clip && clip->FrameCount() == FrameIndex() + 1; }

float GpuAnimationController::NormalizedTime() const {
  if (!clip) return 0;
  const int n = clip->FrameCount();
  if (n <= 1) return 0;
  return static_cast<float>(FrameIndex()) / static_cast<float>(n - 1);
}

void GpuAnimationController::SetNormalizedTime(float value) {
  if (!clip) return;
  // Clamp would pass NaN through, so it is replaced first.
  if (std::isnan(value)) value = 0;
  value = std::clamp(value, 0.0f, 1.0f);
  if (clip->wrapMode == engine::WrapMode::Once || clip->wrapMode == engine::WrapMode::Loop) time = value * clip->length;
}

void GpuAnimationController::Update() {
  if (!m_IsPlaying || !clip || !res || !res->m_Mat) return;
  const float dt = static_cast<float>(gameObject().runtime().time().deltaTime);
  if (clip->wrapMode == engine::WrapMode::Loop) {
    Draw();
    time += dt;
  } else if (clip->wrapMode == engine::WrapMode::Once) {
    // A finished Once clip stays playing and redraws its last frame; holding time at length keeps
    // FrameIndex from wrapping to the start.
    if (time >= clip->length) {
      time = clip->length;
      Draw();
    } else {
      Draw();
      time += dt;
      if (time > clip->length) time = clip->length;
    }
  }
}

// Dereferences clip, res and res->m_Mat unchecked; Update tests all three before calling.
void GpuAnimationController::Draw() {
  const int frame = FrameIndex();
  GpuAnimationMaterial& mat = *res->m_Mat;
  // These values are the same for every controller sharing the material, so the first to draw in a
  // frame sets them for the rest.
  if (mat.doOncePerFrame.CanDo()) {
    const auto& anim = *res->gpuAnimation;
    mat.material->SetTexture(kTextureMatrix, res->m_Texture);
    // Three pixels a bone: 20 bones make 60, so frame 5 of a clip starting at pixel 600 begins at
    // pixel 900.
    mat.material->SetFloat(kNumPixelsPerFrame, static_cast<float>(anim.bones.size() * 3));
    mat.material->SetVector(kTextureSize,
                            {static_cast<float>(anim.textureWidth), static_cast<float>(anim.textureHeight), 0, 0});
    mat.doOncePerFrame.MarkAsDid();
  }
  m_MtrlPropBlk.SetFloat(kFrameIndex, static_cast<float>(frame));
  m_MtrlPropBlk.SetFloat(kPixelSegmentation, static_cast<float>(clip->splitIdxInPixels));
  if (auto* renderer = m_MeshRenderer.get()) renderer->SetPropertyBlock(m_MtrlPropBlk);
}

}  // namespace K4Engine::GpuAnimation
