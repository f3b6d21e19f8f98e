/*
 * Awake builds the controllers, OnEnable rewinds them, and a clip's end sends the whole effect to
 * the pool, which deactivates it until the next showing.
 */
#include "ascii/ascii_effect.h"

#include "ascii/ascii_effect_manager.h"

void ASCIIEffect::Awake() {
  ASCIIRenderer::Awake();
  if (!m_ControllerList.empty() || resName.empty()) return;
  for (const std::string& name : resName) {
    auto controller = Load(name);
    controller->SetLoop(false);
    // Added after Load, because Init inside it empties the listener lists.
    controller->AddMotionEndListener(ASCIIMotionController::MotionEndListener::Bind(this, &ASCIIEffect::OnMotionEnd));
  }
}

void ASCIIEffect::OnEnable() {
  for (const auto& controller : m_ControllerList) controller->PlayWithIndex(0);
}

void ASCIIEffect::OnDestroy() {
  // Dispose drops the listener bound to this effect, so a controller still held elsewhere cannot
  // call it.
  for (const auto& controller : m_ControllerList) controller->Dispose();
  m_ControllerList.clear();
}

std::shared_ptr<ASCIIMotionController> ASCIIEffect::Load(std::string_view name) {
  auto controller = std::make_shared<ASCIIMotionController>();
  controller->Init(name);
  controller->PlayWithIndex(0);
  controller->SetLoop(false);
  m_ControllerList.push_back(controller);
  return controller;
}

void ASCIIEffect::OnMotionEnd() { ASCIIEffectManager::Instance()->Recyle(this); }
