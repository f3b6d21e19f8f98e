// The engine's simple animation component: named clip states (time, length, speed, wrap mode)
// that the frame loop advances. Playing a state enables it and stops the others; what a state's
// time means to the object is up to whoever reads it (AnimationHelper, a sampler).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/asset.h"
#include "engine/object/component.h"
#include "engine/render/wrap_mode.h"

namespace engine {

class AnimationClip final : public Asset {
 public:
  explicit AnimationClip(std::string name = {}, float length = 0, float frameRate = 30,
                         WrapMode wrapMode = WrapMode::Default)
      : Asset(std::move(name)), length(length), frameRate(frameRate), wrapMode(wrapMode) {}
  std::string type_name() const override { return "AnimationClip"; }
  float length;     // seconds
  float frameRate;  // frames per second
  WrapMode wrapMode;
};

class AnimationState {
 public:
  std::string name;
  std::shared_ptr<AnimationClip> clip;
  float time = 0;    // seconds into the clip
  float length = 0;  // the clip's length in seconds
  float speed = 1;
  WrapMode wrapMode = WrapMode::Default;  // Default: the component's
  bool enabled = false;                   // playing
  float weight = 0;

  // time / length (0 for a clip without length).
  float normalizedTime() const { return length > 0 ? time / length : 0; }
  void set_normalizedTime(float t) { time = t * length; }
};

class Animation final : public Behaviour {
 public:
  std::string type_name() const override { return "Animation"; }

  std::shared_ptr<AnimationClip> clip;  // the default clip
  bool playAutomatically = true;
  WrapMode wrapMode = WrapMode::Default;

  // Adds a state named `name` for `clip` (replacing one of that name).
  void AddClip(std::shared_ptr<AnimationClip> clip, std::string name);
  // The state of that name; nullptr when there is none.
  AnimationState* GetState(std::string_view name);
  const AnimationState* GetState(std::string_view name) const;
  int GetClipCount() const { return static_cast<int>(states_.size()); }
  const std::vector<AnimationState>& states() const { return states_; }

  // Plays the default clip, or the state `name` from where its time stands; other states stop.
  // False when there is no such state.
  bool Play();
  bool Play(std::string_view name);
  void Stop();
  bool isPlaying() const;
  bool IsPlaying(std::string_view name) const;

  // Advances every playing state by the frame's scaled time step times its speed. A Once (or
  // Default) state that passes its end stops and rewinds; ClampForever keeps playing at its end;
  // Loop and PingPong time keeps growing (readers wrap it).
  void Advance(float dt);

  void Start() override;
  void Update() override;

 private:
  WrapMode effective(const AnimationState& s) const { return s.wrapMode == WrapMode::Default ? wrapMode : s.wrapMode; }
  std::vector<AnimationState> states_;
};

}  // namespace engine
