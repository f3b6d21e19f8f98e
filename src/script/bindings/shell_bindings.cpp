// The application shell for scripts: host.AppMain.Instance and host.AppMain.IsEnterGame.
#include "script/bridge/bridge.h"
#include "shell/app_main.h"

namespace K4Engine {

void BindShell(bridge::Binder& b) {
  b.Class<AppMain, engine::Behaviour>("AppMain")
      .static_property("Instance", [] { return AppMain::Instance(); })
      .static_property("IsEnterGame", [] { return AppMain::IsEnterGame(); });
}

}  // namespace K4Engine
