// The sound player on the null output and a stepped clock: made from the built-in resource with
// the mixer handed to it, the play operations and their edge cases, the automatic fade of music
// channel 1 and the timed fade, each checked on the volume and on the samples mixed.
#include "audio/sound_player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "assets/k4_audio_mixer_loader.h"
#include "audio/sound_manager.h"
#include "engine/audio/audio_system.h"
#include "engine/scene/component_types.h"
#include "shell/app_main.h"
#include "shell/setup/host_setup.h"
#include "support/loader_fixture.h"
#include "support/script_test_support.h"

namespace {

using engine::AudioClip;
using K4Engine::K4AudioMixerLoader;

constexpr double kFrame = 1.0 / 30;  // 1600 sample frames at 48 kHz
constexpr float kStep = 0.08f;       // a tenth of the remembered volume 0.8

const char* const kSoundManagerPrefab = R"({
  "name": "SoundManager",
  "components": [{"type": "SoundPlayer", "audioSource": "Effect", "audioMusicSource": "Music",
                  "audioMusicSource_2": "Music2"}],
  "children": [
    {"name": "Effect", "components": [{"type": "engine.AudioSource", "playOnAwake": false}]},
    {"name": "Music", "components": [{"type": "engine.AudioSource", "playOnAwake": false, "loop": true}]},
    {"name": "Music2", "components": [{"type": "engine.AudioSource", "playOnAwake": false}]}
  ]
})";

std::shared_ptr<AudioClip> level_clip(float seconds, float level, const char* name = "clip") {
  return std::make_shared<AudioClip>(name, 1, 48000, std::vector<float>(static_cast<size_t>(seconds * 48000), level));
}

class SoundPlayerTest : public kel::test::LoaderFixture {
 protected:
  void SetUp() override {
    LoaderFixture::SetUp();
    K4AudioMixerLoader::ResetForTests();
    SoundManager::DestroyInstance();
    kel::setup::register_host_components(engine::component_registry(rt));
    // Effects at -20 dB (a gain of 0.1), music at 0 dB.
    game.add("Sounds/b_music", "AudioMixer.mixer",
             R"({"groups": ["Master", "Master/Music", {"path": "Master/Effects", "volume": -20}]})");
    game.write_source("Resources/SoundManager.prefab", kSoundManagerPrefab);
    use_package();
    auto out = std::make_unique<engine::NullAudioOutput>(48000);
    out->set_capture(true);
    output = out.get();
    engine::audio_system(rt).set_output(std::move(out));
    SoundManager::Instance()->Init();
    player = SoundPlayer::Instance();
    ASSERT_NE(player, nullptr);
  }
  void TearDown() override {
    SoundManager::DestroyInstance();
    K4AudioMixerLoader::ResetForTests();
    LoaderFixture::TearDown();
  }
  engine::AudioSource& music() { return *player->audioMusicSource; }
  // The samples mixed in the next frame: each is the same level for a level clip.
  std::vector<float> next_block() {
    output->clear_captured();
    frame();
    return output->captured();
  }
  // The single value of a block of a level clip, NaN when the block is not level.
  static float level_of(const std::vector<float>& block) {
    if (block.empty()) return NAN;
    for (float v : block)
      if (v != block[0]) return NAN;
    return block[0];
  }

  engine::NullAudioOutput* output = nullptr;
  SoundPlayer* player = nullptr;
};

TEST_F(SoundPlayerTest, InitMakesOnePlayerFromTheResourceAndTheMixerLoaderHandsItTheGroups) {
  engine::GameObject* obj = SoundManager::Instance()->SoundObj.get();
  ASSERT_NE(obj, nullptr);
  EXPECT_EQ(obj->scene(), &rt.dontDestroyScene());
  SoundManager::Instance()->Init();
  EXPECT_EQ(rt.FindObjectsOfType<SoundPlayer>().size(), 1u);
  ASSERT_TRUE(player->audioSource && player->audioMusicSource && player->audioMusicSource_2);
  ASSERT_TRUE(player->audioMixer);
  std::vector<std::string> paths;
  for (const auto& g : player->mixerGroup) paths.push_back(g->groupPath());
  EXPECT_EQ(paths, (std::vector<std::string>{"Master", "Master/Music", "Master/Effects"}));
}

TEST_F(SoundPlayerTest, TheMainComponentsStartStepIsSoundManagerInit) {
  rt.DestroyImmediate(SoundManager::Instance()->SoundObj.get());
  SoundManager::DestroyInstance();
  EXPECT_EQ(SoundPlayer::Instance(), nullptr);
  AppMain::DefaultSteps().soundInit();
  EXPECT_TRUE(SoundManager::Instance()->SoundObj);
  ASSERT_NE(SoundPlayer::Instance(), nullptr);
  EXPECT_EQ(SoundPlayer::Instance()->mixerGroup.size(), 3u);
}

TEST_F(SoundPlayerTest, TheSameMusicIsNotRestartedUntilItWasStopped) {
  player->audioSource->mute = true;  // keeps the automatic fade out of the levels
  player->PlayBackgroundMusicWithClip(7, 1, level_clip(5, 0.5f));
  for (int i = 0; i < 6; ++i) frame();
  const float at = music().time();
  EXPECT_GT(at, 0.1f);
  player->PlayBackgroundMusic(7, 1);
  EXPECT_EQ(music().time(), at);
  EXPECT_TRUE(music().isPlaying());
  player->StopBackgroundMusic();
  EXPECT_FALSE(music().isPlaying());
  player->PlayBackgroundMusic(7, 1);
  EXPECT_TRUE(music().isPlaying());
  EXPECT_EQ(music().time(), 0.0f);
  frame();
  EXPECT_FLOAT_EQ(music().time(), static_cast<float>(kFrame));
  // An id never registered is recorded and leaves the music playing.
  player->PlayBackgroundMusic(99, 1);
  EXPECT_EQ(player->GetLastBackgroundMusicID(), 99);
  EXPECT_TRUE(music().isPlaying());
  EXPECT_FALSE(player->Has(99));
}

TEST_F(SoundPlayerTest, OneShotsKeepTheFirstClipOfAnIdWhileMusicPlaysTheClipItIsGiven) {
  auto first = level_clip(1, 0.5f, "first");
  auto second = level_clip(1, 0.25f, "second");
  player->audioSource->mute = false;
  player->PlayOneShotWithClip(3, 2, first);
  EXPECT_NEAR(level_of(next_block()), 0.5f * 0.1f, 1e-6);  // through Effects at -20 dB
  player->StopSoundMusic();
  player->PlayOneShotWithClip(3, 2, second);
  EXPECT_NEAR(level_of(next_block()), 0.5f * 0.1f, 1e-6);
  player->StopSoundMusic();
  player->PlayOneShot(3, 0);  // the registered clip, through Master
  EXPECT_NEAR(level_of(next_block()), 0.5f, 1e-6);
  player->StopSoundMusic();
  player->PlayOneShot(4, 0);  // not registered: nothing
  EXPECT_EQ(level_of(next_block()), 0.0f);

  player->audioSource->mute = true;  // no automatic fade: the music plays at its volume
  player->PlayBackgroundMusicWithClip(5, 1, first);
  EXPECT_NEAR(level_of(next_block()), 0.5f, 1e-6);
  player->StopBackgroundMusic();
  player->PlayBackgroundMusicWithClip(5, 1, second);
  EXPECT_EQ(music().clip(), second);
  EXPECT_TRUE(music().loop);
  EXPECT_NEAR(level_of(next_block()), 0.25f, 1e-6);
  EXPECT_EQ(player->audioLookup.at(5), first);
}

TEST_F(SoundPlayerTest, ATenSecondClipFadesInOverItsFirstSecondAndOutOverItsLast) {
  player->SetMusicVolume(0.8f);
  player->PlayBackgroundMusicWithClip(1, 1, level_clip(10, 0.5f));
  struct Check {
    float at;      // position in seconds
    float volume;  // expected
    float slack;   // how far the fade steps may be from it
  };
  const Check checks[] = {
      {1 / 30.0f, 0, 0}, {0.5f, 0.4f, kStep}, {0.9f, 0.72f, kStep},  {0.95f, 0.8f, 0}, {1.0f, 0.8f, 0}, {5.0f, 0.8f, 0},
      {8.95f, 0.8f, 0},  {9.5f, 0.4f, kStep}, {9.85f, 0.08f, kStep}, {9.9f, 0, 0},     {9.95f, 0, 0},
  };
  size_t next = 0;
  float previous = 0;
  int since_step = 100;
  for (int k = 1; k < 300; ++k) {
    const float before = music().volume();
    const std::vector<float> block = next_block();
    // The frame's samples carry the volume set in the previous frame.
    ASSERT_NEAR(level_of(block), before * 0.5f, 1e-6) << "frame " << k;
    const float t = music().time();
    const float v = music().volume();
    ASSERT_NEAR(t, k / 30.0f, 1e-4);
    // Always a whole number of fade steps.
    ASSERT_NEAR(v / kStep, std::round(v / kStep), 1e-3) << "at " << t << " s: " << v;
    const float change = v - previous;
    if (std::fabs(change) > 1e-6) {
      const bool snap = (t >= 0.95f && t <= 1.0f && std::fabs(v - 0.8f) < 1e-6) || (t >= 9.9f && v == 0);
      if (!snap) {
        ASSERT_NEAR(std::fabs(change), kStep, 1e-5) << "at " << t << " s";
        ASSERT_GE(since_step, 3) << "a fade step less than 0.1 s after the last, at " << t << " s";
        ASSERT_EQ(change > 0, t <= 1.0f) << "up in the first second, down in the last, at " << t << " s";
      }
      since_step = 0;
    }
    ++since_step;
    previous = v;
    while (next < std::size(checks) && t + 1e-4 >= checks[next].at) {
      EXPECT_NEAR(v, checks[next].volume, checks[next].slack + 1e-5) << "at " << t << " s";
      ++next;
    }
  }
  EXPECT_EQ(next, std::size(checks));
  // The clip loops: the next pass fades in again from silence, to the remembered volume.
  for (int k = 0; k < 3; ++k) frame();
  EXPECT_LT(music().time(), 0.2f);
  EXPECT_NEAR(music().volume(), kStep, 1e-5);
  for (int k = 0; k < 30; ++k) frame();
  EXPECT_NEAR(music().volume(), 0.8f, 1e-6);
}

TEST_F(SoundPlayerTest, AMutedEffectSourceStopsTheAutomaticFade) {
  player->SetMusicVolume(0.6f);
  player->SetSoundEffectMute(true);
  player->PlayBackgroundMusicWithClip(1, 1, level_clip(3, 0.5f));
  for (int k = 0; k < 10; ++k) EXPECT_NEAR(level_of(next_block()), 0.3f, 1e-6);
  EXPECT_FALSE(player->slowIsInit);
  // Unmuted inside the first second, the fade-in takes hold: silence, then steps up.
  player->SetSoundMute(false);
  frame();
  EXPECT_TRUE(player->slowIsInit);
  EXPECT_NEAR(player->nowVolume, 0.6f, 1e-6);
  EXPECT_LT(music().volume(), 0.6f * 0.1f + 1e-6);
}

TEST_F(SoundPlayerTest, TimedFadesHoldChannelOneAndOnlyOneNotFromFullVolumeGivesItBack) {
  player->SetMusicVolume(1.0f);
  player->PlayBackgroundMusicWithClip(1, 1, level_clip(10, 0.5f));
  for (int k = 0; k < 45; ++k) frame();  // past the fade-in: steady at 1
  ASSERT_NEAR(music().volume(), 1.0f, 1e-6);

  player->SetSoundVolumeByTime(1, 0, 2);
  EXPECT_TRUE(player->inSetSoundVolumeByTime);
  EXPECT_EQ(music().volume(), 1.0f);
  for (int k = 0; k < 30; ++k) frame();
  // Half the time with the tweening's default ease, out-quad: 1 - (1 - 0.5)^2 = 3/4 of the way.
  EXPECT_NEAR(music().volume(), 1.0f - 0.75f, 1e-4f);
  for (int k = 0; k < 31; ++k) frame();
  EXPECT_EQ(music().volume(), 0.0f);
  EXPECT_EQ(level_of(next_block()), 0.0f);
  EXPECT_TRUE(player->inSetSoundVolumeByTime);  // started at 1: the automatic fade stays off
  // Even in the last second of the clip nothing moves the volume.
  player->SetBGMCourse(9.2f);
  player->SetMusicVolume(0.5f);
  for (int k = 0; k < 10; ++k) frame();
  EXPECT_EQ(music().volume(), 0.5f);

  player->SetSoundVolumeByTime(0, 1, 2);
  player->SetBGMCourse(2.0f);
  for (int k = 0; k < 61; ++k) frame();
  EXPECT_EQ(music().volume(), 1.0f);
  EXPECT_FALSE(player->inSetSoundVolumeByTime);
  // Back on: the last second of the pass fades out in steps of the remembered volume.
  player->SetBGMCourse(9.0f);
  for (int k = 0; k < 6; ++k) frame();
  EXPECT_LT(music().volume(), 1.0f);
  EXPECT_NEAR(music().volume() / (player->nowVolume * 0.1f), std::round(music().volume() / (player->nowVolume * 0.1f)),
              1e-3);
}

TEST_F(SoundPlayerTest, AMixerIndexOutsideTheGroupsIsAClearErrorBeforeAnythingPlays) {
  auto clip = level_clip(1, 0.5f);
  try {
    player->PlayOneShotWithClip(2, 3, clip);
    FAIL() << "no error";
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "SoundPlayer.PlayOneShotWithClip: mixerIndex 3 is outside the mixer's 3 groups (0 to 2)");
  }
  EXPECT_FALSE(player->audioSource->isPlaying());
  EXPECT_TRUE(player->Has(2));  // registered before the failure
  EXPECT_THROW(player->PlayBackgroundMusicWithClip(9, -1, clip), std::out_of_range);
  EXPECT_EQ(player->GetLastBackgroundMusicID(), 9);
  EXPECT_EQ(music().clip(), clip);
  EXPECT_FALSE(music().isPlaying());
  EXPECT_EQ(level_of(next_block()), 0.0f);
  // Without a mixer every play call fails.
  player->audioMixer.reset();
  player->mixerGroup.clear();
  EXPECT_THROW(player->PlayOneShot(2, 0), std::out_of_range);
  EXPECT_THROW(player->PlayBackgroundMusic_2(2, 0), std::out_of_range);
}

TEST_F(SoundPlayerTest, ChannelTwoKeepsItsLoopFlagAndTheFadeStateOfChannelOne) {
  engine::AudioSource& two = *player->audioMusicSource_2;
  player->slowIsInit = true;
  two.loop = false;
  player->PlayBackgroundMusicWithClip_2(4, 1, level_clip(0.1f, 0.25f));
  EXPECT_FALSE(two.loop);
  EXPECT_TRUE(player->slowIsInit);
  EXPECT_EQ(player->currentBackgroundAudioID_2, 4);
  EXPECT_NEAR(level_of(next_block()), 0.25f, 1e-6);
  for (int k = 0; k < 3; ++k) frame();
  EXPECT_FALSE(two.isPlaying());  // 0.1 s, once
  player->PlayBackgroundMusic_2(4, 1);
  EXPECT_TRUE(two.isPlaying());
  EXPECT_FALSE(player->slowIsInit);
  player->SetBGMCourse_2(0.05f);
  EXPECT_NEAR(player->GetBGMCourse_2(), 0.05f, 1e-6);
  player->StopBackgroundMusic_2();
  EXPECT_FALSE(two.isPlaying());
}

class SoundPlayerScriptTest : public SoundPlayerTest {
 protected:
  K4Engine::LuaEnv env;
};

TEST_F(SoundPlayerScriptTest, ScriptsReachThePlayerAndItsErrors) {
  kel::test::RunLua(env, R"lua(
    local p = host.SoundPlayer.Instance
    assert(p ~= nil and host.SoundPlayer.slowTime == 1.0)
    assert(p.mixerGroup.Length == 3 and p.mixerGroup[1].groupPath == "Master/Music")
    assert(host.SoundManager.Instance().SoundObj ~= nil)
    p.audioMusicSource.volume = 0.5
    assert(math.abs(p.audioMusicSource.volume - 0.5) < 1e-6)
    assert(not p:Has(1))
    p:SetSoundEffectVolume(0.25)
    assert(p.audioSource.volume == 0.25)
    p:SetMusicMute(true)
    assert(p.audioMusicSource.mute)
    -- a script may route a source itself, and replace the groups
    p.audioMusicSource_2.outputAudioMixerGroup = p.mixerGroup[2]
    assert(p.audioMusicSource_2.outputAudioMixerGroup.groupPath == "Master/Effects")
    p.mixerGroup = {p.mixerGroup[0]}
    assert(p.mixerGroup.Length == 1)
  )lua");
  EXPECT_EQ(player->mixerGroup.size(), 1u);
  const std::string error = kel::test::LuaError(env, "host.SoundPlayer.Instance:PlayOneShot(1, 0)");
  EXPECT_EQ(error, "");  // an id never registered does nothing
  player->audioLookup[1] = level_clip(1, 0.5f);
  EXPECT_NE(kel::test::LuaError(env, "host.SoundPlayer.Instance:PlayOneShot(1, 7)")
                .find("mixerIndex 7 is outside the mixer's 1 group (0 to 0)"),
            std::string::npos);
}

}  // namespace
