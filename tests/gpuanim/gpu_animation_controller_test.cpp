// The controller on a stepped engine: which frame each clip shows, Play, Pause and Resume, the
// default clip, the shared resources of one guid, the refused texture and the shader values.
#include "gpuanim/gpu_animation_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/base/logger.h"
#include "engine/object/random.h"
#include "engine/object/runtime.h"
#include "engine/render/gpu_skinning_shader.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/scene_rasterizer.h"
#include "support/gpu_animation_fixture.h"

using engine::WrapMode;
using K4Engine::GpuAnimation::GpuAnimationController;
using kel::test::BakedAnimation;

namespace {

// Drives controllers with a manual clock in steps of a thirtieth of a second and compares their
// state, and the values their renderers received, with figures worked out by hand. Activating the
// object registers the controller for the resources of its animation's guid, and the first step
// then starts the default clip, so res can be checked right after make() but clip cannot. A step
// hands the renderer the frame for the current time and then advances time, which leaves the shown
// frame one step behind c.time. Resources and the random generator belong to a runtime, so tests
// with their own runtime do not disturb one another.
constexpr double kFrame = 1.0 / 30;
// Tests pick clips by position in this list. The frame counts are length times rate: 30 for
// "once", 60 for "loop" and 5 for "idle".
const std::vector<kel::test::ClipSpec> kClips = {
    {"once", 1.0f, 30, WrapMode::Once}, {"loop", 2.0f, 30, WrapMode::Loop}, {"idle", 0.5f, 10, WrapMode::Loop}};

struct Fixture : ::testing::Test {
  // Must stay declared before rt, which is constructed from it; members are built in declaration
  // order.
  engine::ManualClock clock;
  engine::Runtime rt{clock};
  BakedAnimation baked = kel::test::make_baked_animation("hero", kClips);

  // A controller on a new object, its fields set before its creation routine runs.
  GpuAnimationController& make(int default_clip = 0, const BakedAnimation* from = nullptr) {
    const BakedAnimation& b = from ? *from : baked;
    auto& go = rt.CreateGameObject("model");
    go.SetActive(false);
    auto& c = go.AddComponent<GpuAnimationController>();
    c.m_GpuAnimation = b.animation;
    c.m_Mesh = b.mesh;
    c.m_Mat = b.material;
    c.m_TextureRawData = b.raw;
    c.m_DefaultClipIndex = default_clip;
    // Activation is what triggers registration, so fields assigned after this point would come too
    // late for it.
    go.SetActive(true);
    return c;
  }
  // The frame index the renderer got in the last drawn frame.
  static int shown(const GpuAnimationController& c) {
    // The property block stores the index as a float. It is meaningful after at least one step,
    // since drawing is what fills it.
    return static_cast<int>(c.m_MeshRenderer->property_block().GetFloat(GpuAnimationController::kFrameIndex));
  }
};
using GpuAnimationControllerTest = Fixture;

TEST_F(GpuAnimationControllerTest, AOnceClipOfOneSecondShowsFrames0To29OnceThenHolds29) {
  auto& c = make(0);
  std::vector<int> frames;
  // The first step shows frame 0, so step i shows frame i up to 29; the last ten steps check the
  // hold.
  for (int i = 0; i < 40; ++i) {
    rt.step(kFrame);
    frames.push_back(shown(c));
  }
  for (int i = 0; i < 30; ++i) EXPECT_EQ(frames[static_cast<size_t>(i)], i) << "frame " << i;
  for (int i = 30; i < 40; ++i) EXPECT_EQ(frames[static_cast<size_t>(i)], 29) << "frame " << i;
  // Holding the last frame does not count as paused: the end is reported while IsPlaying stays
  // true.
  EXPECT_TRUE(c.EndOfLoop());
  EXPECT_TRUE(c.IsPlaying());
  EXPECT_FLOAT_EQ(c.NormalizedTime(), 1.0f);
}

TEST_F(GpuAnimationControllerTest, PlayOfTheRunningOnceClipDoesNothingAndRestartsItAfterTheEnd) {
  auto& c = make(0);
  for (int i = 0; i < 10; ++i) rt.step(kFrame);
  const float before = c.time;
  c.Play("once");
  EXPECT_EQ(c.time, before);
  // With the ten before, this makes 50 steps, well past the clip's 30 frames.
  for (int i = 0; i < 40; ++i) rt.step(kFrame);
  ASSERT_EQ(shown(c), 29);
  c.Play("once");
  EXPECT_EQ(c.time, 0.0f);
  // The restarted clip shows frame 0 on this step, not 1, because time moves on after the frame is
  // handed over.
  rt.step(kFrame);
  EXPECT_EQ(shown(c), 0);
  rt.step(kFrame);
  EXPECT_EQ(shown(c), 1);
}

TEST_F(GpuAnimationControllerTest, ALoopClipKeepsItsPlaceOnPlayAndStartsAtARandomPlaceAfterPause) {
  constexpr uint64_t kSeed = 1234;
  engine::Random::seed(rt, kSeed);
  // A twin generator with the same seed predicts the start times, provided it is asked for the
  // same draws in the same order as the controller.
  engine::Random expected(kSeed);
  auto& c = make(1);
  rt.step(kFrame);  // Start plays the default clip: the first draw from the generator
  const float first = expected.Range(0, 2.0f);
  EXPECT_FLOAT_EQ(c.time, first + static_cast<float>(kFrame));
  for (int i = 0; i < 5; ++i) rt.step(kFrame);
  const float running = c.time;
  // Two calls on a running loop must take nothing from the generator either; a hidden draw would
  // put the last comparison of this test out of step with the twin.
  c.Play("loop");
  c.Play("loop");
  EXPECT_EQ(c.time, running);
  c.Pause();
  rt.step(kFrame);
  EXPECT_EQ(c.time, running) << "a paused controller does not move";
  c.Play("loop");
  EXPECT_TRUE(c.IsPlaying());
  // The second draw, compared without an added kFrame because no step has run since Play.
  EXPECT_FLOAT_EQ(c.time, expected.Range(0, 2.0f));
}

TEST_F(GpuAnimationControllerTest, TheSameSeedGivesTheSameLoopStartsInTwoRuns) {
  auto starts = [&](uint64_t seed) {
    engine::ManualClock clock2;
    engine::Runtime run(clock2);
    engine::Random::seed(run, seed);
    std::vector<float> out;
    // The copies are created one step apart and read straight after their own first step, so a
    // recorded time is that copy's random start plus one kFrame.
    for (int i = 0; i < 3; ++i) {
      auto& go = run.CreateGameObject("copy");
      go.SetActive(false);
      auto& c = go.AddComponent<GpuAnimationController>();
      c.m_GpuAnimation = baked.animation;
      c.m_Mesh = baked.mesh;
      c.m_Mat = baked.material;
      c.m_TextureRawData = baked.raw;
      c.m_DefaultClipIndex = 1;
      go.SetActive(true);
      run.step(kFrame);
      out.push_back(c.time);
    }
    return out;
  };
  const auto a = starts(7), b = starts(7), other = starts(8);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, other);
  EXPECT_NE(a[0], a[1]) << "copies of one looping clip start at different places";
}

TEST_F(GpuAnimationControllerTest, TheDefaultClipIndexIsClamped) {
  struct Case {
    int index;
    const char* clip;
  };
  const Case cases[] = {{-5, "once"}, {0, "once"}, {1, "loop"}, {2, "idle"}, {99, "idle"}};
  for (const auto& k : cases) {
    auto& c = make(k.index);
    rt.step(kFrame);
    ASSERT_NE(c.clip, nullptr) << k.index;
    EXPECT_EQ(c.clip->name, k.clip) << k.index;
  }
}

TEST_F(GpuAnimationControllerTest, PlayOfANameNoClipHasDoesNothing) {
  auto& c = make(0);
  rt.step(kFrame);
  const auto* before = c.clip;
  const float t = c.time;
  // Names are compared exactly: a capital letter or a trailing space is enough to miss "once".
  for (const char* name : {"", "Once", "once ", "walk"}) {
    c.Play(name);
    EXPECT_EQ(c.clip, before) << name;
    EXPECT_EQ(c.time, t) << name;
  }
}

TEST_F(GpuAnimationControllerTest, ControllersOfOneGuidShareOneTextureUntilTheLastUnRegister) {
  auto& a = make(0);
  auto& b = make(1);
  // A reference to the runtime's live list, so later size checks see entries come and go.
  auto& list = GpuAnimationController::m_ResList(rt);
  ASSERT_EQ(list.size(), 1u);
  ASSERT_EQ(a.res, b.res);
  // Taken before any release, because UnRegister clears a.res and the destroyed flags are read
  // after that.
  const auto texture = a.res->m_Texture;
  const auto material = a.res->m_Mat->material;
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->name(), "GpuAnimationTextureMatrix");
  EXPECT_EQ(texture->format(), engine::TextureFormat::RGBAHalf);
  EXPECT_EQ(texture->filterMode, engine::FilterMode::Point);
  EXPECT_FALSE(texture->mipChain());
  EXPECT_TRUE(texture->linear());
  EXPECT_EQ(a.res->refCount, 2);
  EXPECT_EQ(a.m_MeshRenderer->sharedMaterial, b.m_MeshRenderer->sharedMaterial);
  EXPECT_NE(a.m_MeshRenderer->sharedMaterial, baked.material) << "the renderers draw with a copy";

  const BakedAnimation other = kel::test::make_baked_animation("villain", {{"once", 1.0f, 30, WrapMode::Once}});
  auto& v = make(0, &other);
  EXPECT_EQ(list.size(), 2u);
  EXPECT_NE(v.res->m_Texture, texture);

  GpuAnimationController::UnRegister(&a);
  // Two entries remain, "hero" still being used by b and "villain" by v.
  EXPECT_EQ(list.size(), 2u);
  EXPECT_EQ(b.res->refCount, 1);
  EXPECT_FALSE(texture->destroyed());
  EXPECT_EQ(a.res, nullptr);
  GpuAnimationController::UnRegister(&a);  // given back already: takes nothing more
  EXPECT_EQ(b.res->refCount, 1);
  GpuAnimationController::UnRegister(&b);
  // The count for "hero" went from 2 to 1 to 0, which removes its entry and destroys its texture
  // and material copy; "villain" stays.
  EXPECT_EQ(list.size(), 1u);
  EXPECT_TRUE(texture->destroyed());
  EXPECT_TRUE(material->destroyed());
}

TEST_F(GpuAnimationControllerTest, RawTextureBytesOfTheWrongSizeAreRefusedWithAClearLine) {
  const size_t good = baked.raw->bytes().size();
  // An RGBAHalf pixel is four 16-bit channels, 8 bytes, so these are no data, one pixel short, one
  // byte short and one pixel over.
  for (const size_t size : {size_t{0}, good - 8, good - 1, good + 8}) {
    engine::LogCapture log;
    // The size goes into the guid so that a case gets its own entry; with a common guid it would
    // share the resources of the case before.
    BakedAnimation bad = kel::test::make_baked_animation("bad" + std::to_string(size), kClips);
    bad.raw = std::make_shared<engine::TextAsset>("m", std::string(size, '\x01'));
    auto& c = make(0, &bad);
    // Wrong bytes cost the controller its texture but not its resources, unlike a missing asset or
    // an unfit mesh, where res stays null.
    ASSERT_NE(c.res, nullptr);
    EXPECT_EQ(c.res->m_Texture, nullptr) << size;
    EXPECT_TRUE(log.contains(
        "got " + std::to_string(size) + " bytes, but a " + std::to_string(baked.animation->textureWidth) + " x " +
            std::to_string(baked.animation->textureHeight) + " RGBAHalf texture takes " + std::to_string(good),
        static_cast<int>(engine::LogLevel::Error)))
        << log.text();
  }
}

TEST_F(GpuAnimationControllerTest, AControllerWithoutItsFourAssetsGetsNothingAndSaysSo) {
  engine::LogCapture log;
  auto& go = rt.CreateGameObject("bare");
  go.SetActive(false);
  auto& c = go.AddComponent<GpuAnimationController>();
  // The mesh, material and raw bytes are left unset on purpose.
  c.m_GpuAnimation = baked.animation;
  go.SetActive(true);
  rt.step(kFrame);
  EXPECT_EQ(c.res, nullptr);
  EXPECT_EQ(c.clip, nullptr);
  EXPECT_TRUE(GpuAnimationController::m_ResList(rt).empty());
  EXPECT_TRUE(log.contains("needs m_GpuAnimation, m_Mesh, m_Mat and m_TextureRawData"));
  // Calls Register directly, leaving out one argument at a time while the others are valid, so
  // that a null result comes from that argument.
  EXPECT_EQ(GpuAnimationController::Register(nullptr, baked.mesh, baked.material, baked.raw, &c), nullptr);
  EXPECT_EQ(GpuAnimationController::Register(baked.animation, nullptr, baked.material, baked.raw, &c), nullptr);
  EXPECT_EQ(GpuAnimationController::Register(baked.animation, baked.mesh, baked.material, nullptr, &c), nullptr);
  EXPECT_EQ(GpuAnimationController::Register(baked.animation, baked.mesh, baked.material, baked.raw, nullptr), nullptr);
}

TEST_F(GpuAnimationControllerTest, AMeshNamingABoneTheAnimationLacksIsRefused) {
  engine::LogCapture log;
  BakedAnimation odd = kel::test::make_baked_animation("odd", kClips);
  odd.mesh->boneWeights[3].boneIndex[1] = 3;  // the animation has bones 0..2
  auto& c = make(0, &odd);
  rt.step(kFrame);
  EXPECT_EQ(c.res, nullptr);
  EXPECT_TRUE(GpuAnimationController::m_ResList(rt).empty());
  EXPECT_TRUE(log.contains("does not fit the animation 'odd': boneWeights[3]: bone 3 is not a bone")) << log.text();
}

TEST_F(GpuAnimationControllerTest, SharedValuesAreSetOnceAFrameAndEachRendererGetsItsOwn) {
  auto& a = make(0);
  auto& b = make(2);
  rt.step(kFrame);
  // Read after the first step, this is the frame the second step will show, as time has already
  // advanced.
  const int b_next = b.FrameIndex();  // b's loop started at a random place
  rt.step(kFrame);
  const auto& mat = *a.res->m_Mat->material;
  EXPECT_EQ(mat.GetTexture(GpuAnimationController::kTextureMatrix), a.res->m_Texture);
  EXPECT_EQ(mat.GetFloat(GpuAnimationController::kNumPixelsPerFrame), 9.0f);  // 3 bones x 3 pixels
  EXPECT_EQ(mat.GetVector(GpuAnimationController::kTextureSize),
            engine::Vector4(static_cast<float>(baked.animation->textureWidth),
                            static_cast<float>(baked.animation->textureHeight), 0, 0));
  EXPECT_FALSE(a.res->m_Mat->doOncePerFrame.CanDo()) << "marked in this frame";
  // Two steps have run, and the block was applied once in each.
  EXPECT_EQ(a.m_MeshRenderer->property_block_applies(), 2u);
  EXPECT_EQ(shown(a), 1);
  EXPECT_EQ(shown(b), b_next);
  // Both renderers use one material, so the place where a clip's pixels begin has to travel in the
  // renderer's own block: clip 0 for a, clip 2 for b.
  EXPECT_EQ(a.m_MeshRenderer->property_block().GetFloat(GpuAnimationController::kPixelSegmentation),
            static_cast<float>(baked.animation->clips[0].splitIdxInPixels));
  EXPECT_EQ(b.m_MeshRenderer->property_block().GetFloat(GpuAnimationController::kPixelSegmentation),
            static_cast<float>(baked.animation->clips[2].splitIdxInPixels));
}

TEST_F(GpuAnimationControllerTest, NormalizedTimeReadsTheFrameAndWritesAClampedTime) {
  auto& c = make(0);
  EXPECT_EQ(c.NormalizedTime(), 0.0f) << "no clip yet";
  c.SetNormalizedTime(0.5f);
  EXPECT_EQ(c.time, 0.0f) << "no clip: nothing";
  rt.step(kFrame);
  struct Case {
    float value, time;
  };
  // The clip lasts one second, so the expected time equals the value after clamping to 0..1.
  const Case cases[] = {{0.5f, 0.5f}, {-1, 0}, {2, 1}, {1, 1}};
  for (const auto& k : cases) {
    c.SetNormalizedTime(k.value);
    EXPECT_FLOAT_EQ(c.time, k.time) << k.value;
  }
  c.SetNormalizedTime(1);
  EXPECT_FLOAT_EQ(c.NormalizedTime(), 1.0f);
  // About 0.4843 s, which at 30 frames a second is 14.5 and falls in frame 14. Reading divides
  // that index by the last one, 29, so it moves in whole frames, whereas writing sets a continuous
  // time; a value written may read back slightly different.
  c.time = 29.0f / 30 * 0.5f + 0.001f;  // frame 14 of 30
  EXPECT_FLOAT_EQ(c.NormalizedTime(), 14.0f / 29);
  EXPECT_EQ(c.ClipWrapMode(), WrapMode::Once);
}

TEST_F(GpuAnimationControllerTest, ALoopClipsFrameIndexWrapsAsItsTimeGrows) {
  auto& c = make(2);  // idle: 0.5 s at 10 fps, 5 frames
  rt.step(kFrame);
  struct Case {
    float time;
    int frame;
  };
  // Exactly 0.5 s still shows the last frame, 4, and the wrap comes just after it. For 1.23 s, two
  // whole loops are dropped, 0.23 s remain, and 2.3 gives frame 2.
  const Case cases[] = {{0, 0}, {0.25f, 2}, {0.49f, 4}, {0.5f, 4}, {0.51f, 0}, {1.23f, 2}, {100.05f, 0}};
  for (const auto& k : cases) {
    c.time = k.time;
    EXPECT_EQ(c.FrameIndex(), k.frame) << k.time;
  }
  c.Pause();
  EXPECT_FALSE(c.IsPlaying());
  c.Resume();
  EXPECT_TRUE(c.IsPlaying());
  EXPECT_EQ(c.ClipWrapMode(), WrapMode::Loop);
}

}  // namespace

// The raster skins by what the shader registry says of the material's shader, not by one name: a
// game's own skinning shader moves the mesh, an unregistered name leaves it in its bind pose.
TEST_F(GpuAnimationControllerTest, AMaterialNamingARegisteredSkinningShaderIsSkinned) {
  // A copy of the built-in skinning shader under another name, so the name is all that differs
  // between them.
  engine::Shader own = engine::gpu_skinning_shader();
  own.name = "Game/SkinnedToon";
  engine::ShaderRegistry::of(rt).Register(own);
  for (const auto& [shader, moves] : {std::pair{"Game/SkinnedToon", true}, std::pair{"Game/NotRegistered", false},
                                      std::pair{"GPUSkinning/Unlit", true}}) {
    // A guid per shader name keeps the cases apart; under a shared one, a later case would draw
    // with the material copy made for the first.
    BakedAnimation b = kel::test::make_baked_animation(std::string("skin-") + shader, kClips);
    // Copied before renaming, so the helper's material keeps its own shader name.
    b.material = b.material->Copy();
    b.material->shaderName = shader;
    auto& c = make(0, &b);
    // Lets the clip run on to frame 9, away from its start, so that skinning has a visible effect.
    for (int i = 0; i < 10; ++i) rt.step(kFrame);
    engine::SceneRasterizer raster;
    std::vector<engine::Vector3> drawn;
    ASSERT_TRUE(raster.object_positions(*c.m_MeshRenderer, drawn)) << shader;
    ASSERT_EQ(drawn.size(), b.mesh->vertices.size());
    float moved = 0;
    // Keeps the largest |dx| + |dy| of any vertex against the bind pose; above 0.01 counts as
    // moved.
    for (size_t i = 0; i < drawn.size(); ++i)
      moved = std::max(moved,
                       std::fabs(drawn[i].x - b.mesh->vertices[i].x) + std::fabs(drawn[i].y - b.mesh->vertices[i].y));
    EXPECT_EQ(moved > 0.01f, moves) << shader << " moved the mesh by " << moved;
    c.gameObject().SetActive(false);
  }
}
