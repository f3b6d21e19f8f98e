// The routine driver: every frame it starts the queued routine requests on itself, so they run on
// the main thread for as long as its object lives. Only the first driver ever started works; any
// later one stays idle.
#pragma once

#include <string>

#include "engine/object/component.h"

namespace QNPackage {

class QNMonoCoroutineDealer : public engine::Behaviour {
 public:
  static constexpr const char* kTypeName = "QNPackage.QNMonoCoroutineDealer";
  std::string type_name() const override { return kTypeName; }

  void Start() override;
  void Update() override;

  bool isEnable() const { return _m_bIsEnable; }
  static bool isMonoStarted() { return _g_bIsMonoStarted; }
  // For tests only: lets the next driver to start work again.
  static void resetMonoStarted() { _g_bIsMonoStarted = false; }

 private:
  static inline bool _g_bIsMonoStarted = false;  // main thread only
  bool _m_bIsEnable = false;
};

}  // namespace QNPackage
