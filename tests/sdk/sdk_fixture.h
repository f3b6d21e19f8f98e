// A stepped engine with the task driver, an interpreter with the host's bindings and the desktop
// platform answering from a sandbox given as JSON text, for the platform bridge's tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/object/runtime.h"
#include "engine/platform/platform.h"
#include "script/lua_manager.h"
#include "sdk/desktop_platform.h"
#include "sdk/sdk_console.h"
#include "sdk/sdk_sandbox.h"
#include "sdk/universal_sdk.h"
#include "shell/setup/host_setup.h"
#include "support/temp_dir.h"
#include "tasks/qn_mono_task_mgr.h"
#include "tasks/qn_mono_task_mono.h"

namespace kel::test {

class SdkTest : public ::testing::Test {
 protected:
  SdkTest() {
    QNPackage::QNMonoTaskMgr::resetInstance();
    QNPackage::QNMonoTaskMono::resetMonoStarted();
    rt.application().persistentDataPath = data.path().string();
    rt.CreateGameObject("AppMain").AddComponent<QNPackage::QNMonoTaskMono>();
    kel::setup::InstallHostHooks();
    kel::sdk::SdkConsole::instance().clear();
  }
  ~SdkTest() override {
    if (K4Engine::LuaManager::Env()) K4Engine::LuaManager::Instance()->UnInit();
  }

  // The desktop platform with `json` as its sandbox (no sandbox when empty).
  void Sandbox(const std::string& json) {
    std::shared_ptr<const kel::sdk::SdkSandbox> sandbox;
    if (!json.empty()) {
      std::string error;
      sandbox = kel::sdk::SdkSandbox::Parse(json, "test.json", error);
      ASSERT_TRUE(sandbox) << error;
    }
    engine::set_platform(rt, kel::sdk::make_desktop_platform(rt, sandbox));
  }
  void Lua() { K4Engine::LuaManager::Instance()->Init(); }
  UniversalSDK& sdk() { return *UniversalSDK::Instance(); }
  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) rt.step(1.0 / 32);
  }

  TempDir data;
  engine::ManualClock clock;
  engine::Runtime rt{clock};
};

}  // namespace kel::test
