#include "ascii/ascii_effect_manager.h"

#include <algorithm>

#include "engine/game_object.h"

void ASCIIEffectManager::Recyle(ASCIIEffect* effect) {
  if (!effect) return;
  effect->gameObject().SetActive(false);
  if (std::find(m_Queue.begin(), m_Queue.end(), engine::Ref<ASCIIEffect>(effect)) == m_Queue.end()) {
    m_Queue.emplace_back(effect);
  }
}
