/*
 * Plays the motions of a fight on four controllers: the scene, the enemy and one attack effect for
 * each side. Init sets them up and must come before an attack can play. A player attack runs on
 * its effect alone, while an enemy attack plays the enemy's own motion first and starts the effect
 * when that ends. Motion events and ends come back through bound listeners, which pass them on to
 * callbacks that are each used once per attack.
 */
#include "stage/fight_stage.h"

#include <utility>

namespace {

using EndListener = ASCIIMotionController::MotionEndListener;
using EventListener = ASCIIMotionController::EventListener;

// Calls a one-shot callback and leaves it cleared (taken out first, so one the call stores anew
// stays stored).
template <class F, class... Args>
void CallOnce(F& slot, Args... args) {
  if (!slot) return;
  F callback = std::move(slot);
  // A moved-from callable is not sure to be empty, so the slot is cleared explicitly, and before
  // the call, so that clearing cannot wipe a callback stored during it.
  slot = nullptr;
  callback(args...);
}

}  // namespace

std::shared_ptr<ASCIIMotionController> FightStage::Made(std::shared_ptr<ASCIIMotionController>& slot,
                                                        std::string_view name) {
  if (!slot) {
    slot = std::make_shared<ASCIIMotionController>();
    slot->Init(name);
  }
  return slot;
}

// Can run again for the next enemy: the enemy controller is disposed and initialised anew in the
// same object, while the other three are made once and kept. The list is emptied first, or a
// second call would hold each controller twice.
void FightStage::Init(std::string_view enemyRes) {
  m_ControllerList.clear();
  Made(scene, "scene");
  if (enemy) {
    enemy->Dispose();
  } else {
    enemy = std::make_shared<ASCIIMotionController>();
  }
  enemy->Init(enemyRes);
  Made(playerAtk, "playerAtk")->RemoveAllListeners();
  Made(enemyAtk, "enemyAtk")->RemoveAllListeners();
  m_ControllerList.push_back(scene);
  m_ControllerList.push_back(enemy);
  m_ControllerList.push_back(playerAtk);
  m_ControllerList.push_back(enemyAtk);
  scene->PlayWithIndex(0);
  playerAtk->SetPosition(kParked, kParked);
  enemy->PlayWithIndex(0);
  if (enemyRes == "enemy") {
    enemy->SetPosition(kEnemyX, kEnemyY);
  } else {
    enemy->SetPosition(0, 0);
  }
}

// The callbacks are stored even when there is no effect to play, and they replace any still
// waiting from an earlier attack.
void FightStage::PlayerAtk(EndCallback playerAtkEnd, EventCallback eventHandler) {
  onPlayerAtkEndCallback = std::move(playerAtkEnd);
  onPlayerEventHandler = std::move(eventHandler);
  if (!playerAtk) return;  // before Init
  playerAtk->SetPosition(kPlayerAtkX, kPlayerAtkY);
  playerAtk->PlayWithName("Atk");
  playerAtk->AddEventListener(EventListener::Bind(this, &FightStage::OnPlayerEvent));
  playerAtk->AddMotionEndListener(EndListener::Bind(this, &FightStage::OnPlayerAtkEnd));
}

// Each event hits the enemy, but the handler is cleared by its first call: with two events in one
// attack the enemy is hit twice and the handler hears only the first.
void FightStage::OnPlayerEvent(E_EventType type, int32_t value) {
  if (enemy) enemy->Hited();
  CallOnce(onPlayerEventHandler, static_cast<int32_t>(type), value);
}

void FightStage::OnPlayerAtkEnd() {
  const auto effect = playerAtk;  // held: a callback may replace the field
  if (effect) {
    effect->RemoveMotionEndListener(EndListener::Bind(this, &FightStage::OnPlayerAtkEnd));
    effect->SetPosition(kParked, kParked);
    effect->PlayWithName("Idle");
  }
  // Comes last because the callback may start another attack at once; parking the effect after it
  // would undo that attack's position and motion.
  CallOnce(onPlayerAtkEndCallback);
}

void FightStage::EnemyAtk(EndCallback enemyAtkEnd, EventCallback enemyEventHandler) {
  onEnemyAtkEndCallback = std::move(enemyAtkEnd);
  onEnemyEventHandler = std::move(enemyEventHandler);
  if (!enemy) return;  // before Init
  enemy->AddMotionEndListener(EndListener::Bind(this, &FightStage::OnEnemyMotionEnd));
  enemy->PlayWithName("Atk");
}

// The enemy's listeners go first, so that the end of a later enemy motion does not start the
// effect again.
void FightStage::OnEnemyMotionEnd() {
  if (enemy) enemy->RemoveAllListeners();
  const auto effect = enemyAtk;
  if (!effect) return;
  effect->SetPosition(kEnemyAtkX, kEnemyAtkY);
  effect->AddMotionEndListener(EndListener::Bind(this, &FightStage::OnEnemyAtkEnd));
  effect->AddEventListener(EventListener::Bind(this, &FightStage::OnEnemyEvent));
  effect->PlayWithName("Atk");
}

void FightStage::OnEnemyEvent(E_EventType type, int32_t value) {
  CallOnce(onEnemyEventHandler, static_cast<int32_t>(type), value);
}

void FightStage::OnEnemyAtkEnd() {
  const auto effect = enemyAtk;
  if (effect) {
    effect->RemoveMotionEndListener(EndListener::Bind(this, &FightStage::OnEnemyAtkEnd));
    effect->SetPosition(kParked, kParked);
    effect->PlayWithName("Idle");
  }
  CallOnce(onEnemyAtkEndCallback);
}
