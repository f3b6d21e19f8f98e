/*
 * Keeps a list of named states in which playing means enabled. Start registers the default clip if
 * needed and plays it, Update feeds the frame's time step to Advance, and Advance moves the
 * enabled states and ends those that play once.
 */
#include "engine/render/animation.h"

#include "engine/object/runtime.h"

namespace engine {

void Animation::AddClip(std::shared_ptr<AnimationClip> c, std::string name) {
  AnimationState state;
  state.name = std::move(name);
  state.length = c ? c->length : 0;
  state.wrapMode = c ? c->wrapMode : WrapMode::Default;
  state.clip = std::move(c);
  // Replacing overwrites the state in place, with time, speed and enabled back at their defaults.
  // Adding may reallocate the list, so pointers from GetState must not be kept across it.
  if (auto* existing = GetState(state.name)) {
    *existing = std::move(state);
  } else {
    states_.push_back(std::move(state));
  }
}

AnimationState* Animation::GetState(std::string_view name) {
  for (auto& s : states_)
    if (s.name == name) return &s;
  return nullptr;
}

const AnimationState* Animation::GetState(std::string_view name) const {
  for (const auto& s : states_)
    if (s.name == name) return &s;
  return nullptr;
}

bool Animation::Play() { return clip && Play(clip->name()); }

bool Animation::Play(std::string_view name) {
  AnimationState* target = GetState(name);
  // Returning before the loop leaves the current state playing when the name is unknown.
  if (!target) return false;
  for (auto& s : states_) {
    s.enabled = &s == target;
    s.weight = &s == target ? 1.0f : 0.0f;
  }
  return true;
}

void Animation::Stop() {
  for (auto& s : states_) {
    s.enabled = false;
    s.time = 0;
  }
}

bool Animation::isPlaying() const {
  for (const auto& s : states_)
    if (s.enabled) return true;
  return false;
}

bool Animation::IsPlaying(std::string_view name) const {
  const AnimationState* s = GetState(name);
  return s && s->enabled;
}

void Animation::Advance(float dt) {
  for (auto& s : states_) {
    if (!s.enabled) continue;
    s.time += dt * s.speed;
    const WrapMode mode = effective(s);
    // The time below zero covers negative speeds. With length 2, a state at 1.9 advanced by 0.2
    // reaches 2.1, so it stops and returns to 0; a state of length 0 stops at its first forward
    // step.
    if ((mode == WrapMode::Once || mode == WrapMode::Default) && (s.time >= s.length || s.time < 0)) {
      s.enabled = false;
      s.weight = 0;
      s.time = 0;
    }
  }
}

void Animation::Start() {
  if (!playAutomatically || !clip) return;
  // A state already registered under the clip's name is kept, since adding it again would reset
  // its speed and time.
  if (!GetState(clip->name())) AddClip(clip, clip->name());
  Play(clip->name());
}

void Animation::Update() { Advance(static_cast<float>(runtime().time().deltaTime)); }

}  // namespace engine
