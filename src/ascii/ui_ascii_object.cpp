/*
 * Keeps a list of motion controllers and forwards calls made by name to the one they address. Load
 * appends to the list, and the inherited Tick and Render walk it in order. The forwarding methods
 * go through Find, which takes the first match, while UnLoad searches from the back. An unknown
 * name makes a call do nothing.
 */
#include "ascii/ui_ascii_object.h"

void UIASCIIObject::Awake() {
  ASCIIRenderer::Awake();
  // A list that already has controllers when this runs is kept as it is, and the names in resName
  // are then not loaded.
  if (!m_ControllerList.empty() || resName.empty()) return;
  for (const std::string& name : resName) Load(name);
}

void UIASCIIObject::OnDestroy() {
  // Clearing drops only this object's references: a controller that a caller of Load still holds
  // stays in memory, already disposed.
  for (const auto& controller : m_ControllerList) controller->Dispose();
  m_ControllerList.clear();
}

std::shared_ptr<ASCIIMotionController> UIASCIIObject::Load(std::string_view name) {
  auto controller = std::make_shared<ASCIIMotionController>();
  controller->Init(name);
  controller->PlayWithIndex(0);
  controller->SetLoop(loop);
  // Appended after the set-up calls, because a Tick in progress rereads the list size and can
  // reach the new controller in the same pass.
  m_ControllerList.push_back(controller);
  return controller;
}

void UIASCIIObject::UnLoad(std::string_view name) {
  // The test comes before the decrement, so index 0 is visited and an empty list ends at once.
  // With names a, b, a, unloading a removes index 2, and Find still returns index 0.
  for (size_t i = m_ControllerList.size(); i-- > 0;) {
    if (m_ControllerList[i]->resName() == name) {
      m_ControllerList.erase(m_ControllerList.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
  }
}

// The pointer is borrowed from the list's shared_ptr, so it is used at once and not stored.
ASCIIMotionController* UIASCIIObject::Find(std::string_view rName) const {
  for (const auto& controller : m_ControllerList) {
    if (controller->resName() == rName) return controller.get();
  }
  return nullptr;
}

void UIASCIIObject::PlayWithName(std::string_view rName, std::string_view motionName) {
  if (auto* c = Find(rName)) c->PlayWithName(motionName);
}
void UIASCIIObject::AddEventListener(std::string_view rName, const ASCIIMotionController::EventListener& callback) {
  if (auto* c = Find(rName)) c->AddEventListener(callback);
}
void UIASCIIObject::RemoveEventListener(std::string_view rName, const ASCIIMotionController::EventListener& callback) {
  if (auto* c = Find(rName)) c->RemoveEventListener(callback);
}
void UIASCIIObject::AddMotionEndListener(std::string_view rName,
                                         const ASCIIMotionController::MotionEndListener& callback) {
  if (auto* c = Find(rName)) c->AddMotionEndListener(callback);
}
void UIASCIIObject::RemoveMotionEndListener(std::string_view rName,
                                            const ASCIIMotionController::MotionEndListener& callback) {
  if (auto* c = Find(rName)) c->RemoveMotionEndListener(callback);
}
void UIASCIIObject::SetLoop(std::string_view rName, bool value) {
  if (auto* c = Find(rName)) c->SetLoop(value);
}
void UIASCIIObject::ClearAllListeners(std::string_view rName) {
  if (auto* c = Find(rName)) c->RemoveAllListeners();
}
void UIASCIIObject::SetX(std::string_view rName, int32_t x) {
  if (auto* c = Find(rName)) c->SetX(x);
}
void UIASCIIObject::SetY(std::string_view rName, int32_t y) {
  if (auto* c = Find(rName)) c->SetY(y);
}
int32_t UIASCIIObject::GetX(std::string_view rName) const {
  const auto* c = Find(rName);
  return c ? c->GetX() : 0;
}
int32_t UIASCIIObject::GetY(std::string_view rName) const {
  const auto* c = Find(rName);
  return c ? c->GetY() : 0;
}
