// The fight display: one ASCII grid that shows a backdrop ("scene"), the enemy, the player's attack
// effect ("playerAtk") and the enemy's attack effect ("enemyAtk"), and plays the attack exchanges
// the scripts ask for, reporting each hit and each end through one-shot callbacks. Not a Stage:
// an ASCII renderer. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "ascii/ascii_motion_controller.h"
#include "ascii/ascii_renderer.h"

class FightStage : public ASCIIRenderer {
 public:
  static constexpr const char* kTypeName = "FightStage";
  std::string type_name() const override { return kTypeName; }

  using EndCallback = std::function<void()>;
  using EventCallback = std::function<void(int32_t type, int32_t value)>;

  // Grid positions (column, row of the frame anchor).
  static constexpr int32_t kEnemyX = 47, kEnemyY = 25;  // the motion named exactly "enemy"
  static constexpr int32_t kPlayerAtkX = 44, kPlayerAtkY = 32;
  static constexpr int32_t kEnemyAtkX = 0, kEnemyAtkY = 10;
  static constexpr int32_t kParked = -100;  // between attacks: far outside the grid

  // Made on first need and kept for the life of the component; scripts may replace them.
  std::shared_ptr<ASCIIMotionController> scene;
  std::shared_ptr<ASCIIMotionController> enemy;
  std::shared_ptr<ASCIIMotionController> playerAtk;
  std::shared_ptr<ASCIIMotionController> enemyAtk;
  // One-shot: each is cleared as it is called (a callback stored while one runs is kept).
  EndCallback onPlayerAtkEndCallback;
  EventCallback onPlayerEventHandler;
  EndCallback onEnemyAtkEndCallback;
  EventCallback onEnemyEventHandler;

  // Prepares a fight against the enemy motion `enemyRes`: the four controllers in drawing order
  // (scene, enemy, playerAtk, enemyAtk), the backdrop and the enemy at clip 0, the attack effects
  // without listeners, the player's parked. The stored callbacks stay.
  void Init(std::string_view enemyRes);
  // The player's attack: playerAtk plays "Atk" at 44, 32; each of its frame events shakes the
  // enemy (and calls eventHandler once); its end parks it, plays "Idle" and calls playerAtkEnd.
  void PlayerAtk(EndCallback playerAtkEnd, EventCallback eventHandler);
  // The enemy's attack: the enemy plays "Atk" (or the fake attack), then enemyAtk plays "Atk" at
  // 0, 10 (its event calls enemyEventHandler once), then is parked, plays "Idle" and
  // enemyAtkEnd is called.
  void EnemyAtk(EndCallback enemyAtkEnd, EventCallback enemyEventHandler);
  // Ends the display: nothing advances any more and the grid keeps its last picture.
  void Complete() { m_ControllerList.clear(); }

  void Update() override { Tick(); }
  void LateUpdate() override { Render(); }

 private:
  void OnPlayerEvent(E_EventType type, int32_t value);
  void OnPlayerAtkEnd();
  void OnEnemyMotionEnd();
  void OnEnemyEvent(E_EventType type, int32_t value);
  void OnEnemyAtkEnd();

  static std::shared_ptr<ASCIIMotionController> Made(std::shared_ptr<ASCIIMotionController>& slot,
                                                     std::string_view name);
};
