// The component of the initial panel, the screen the scripts can show while the game starts
// (Entrance.LoadInitialPanel). When made it builds the panel script's own environment ("self" and
// the injections), runs "entrance/assets/k4_entrance_InitialPanel.lua.txt" in it and calls its
// "Init"; the first time it is disabled it calls the script's "OnDestroy" and lets go of it all.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/object/component.h"
#include "script/bridge/bridge.h"
#include "ui/ui_injection.h"

namespace K4Engine {

class K4AssetLoader;

class InitialPanel : public engine::Behaviour {
 public:
  static constexpr const char* kTypeName = "K4Engine.InitialPanel";
  static constexpr const char* kScript = "entrance/assets/k4_entrance_InitialPanel.lua.txt";
  std::string type_name() const override { return kTypeName; }

  std::vector<UIInjection> m_Injections;

  bool UnInited() const { return m_UnInited; }
  const kel::bridge::LuaTable& ScriptEnv() const { return m_ScriptEvn; }

  void Awake() override;
  void OnDisable() override;

 private:
  kel::bridge::LuaTable m_ScriptEvn;
  kel::bridge::LuaFunction m_LuaOnDestroy;
  bool m_UnInited = false;
  std::shared_ptr<K4AssetLoader> luaLoader;
};

}  // namespace K4Engine
