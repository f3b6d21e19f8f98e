// The hot update for scripts: host.K4Engine.AssetsVersionManager (the version table, the remote
// comparison, the download run and its progress). Its routines come back as host routines that a
// script routine waits for by yielding them.
#include <memory>
#include <string>

#include "script/bridge/bridge.h"
#include "update/assets_version_manager.h"

namespace K4Engine {

namespace {

std::shared_ptr<engine::Enumerator> routine(engine::Routine r) {
  return std::make_shared<engine::Routine>(std::move(r));
}

}  // namespace

void BindUpdate(bridge::Binder& b) {
  using M = AssetsVersionManager;
  b.Static("K4Engine.AssetsVersionManager")
      .function("BuildLocalAssetsVersion", [] { return routine(M::BuildLocalAssetsVersion()); })
      .function("UpdateAssetsVersion", [](std::string url) { return routine(M::UpdateAssetsVersion(std::move(url))); })
      .function("JudgeFileExist", [](const std::string& url) { return M::JudgeFileExist(url); })
      .function("DownloadAssets", [](const std::string& cdnUrl) { M::DownloadAssets(cdnUrl); })
      .function("UpdateAssetsVersionFile", [] { M::UpdateAssetsVersionFile(); })
      .function("GetAssetBundlePath", [](const std::string& name) { return M::GetAssetBundlePath(name); })
      .static_property("AssetsVersionFileName", [] { return std::string(M::AssetsVersionFileName); })
      .static_property("UpdateProcess", [] { return M::UpdateProcess(); })
      .static_property("DownloadCount", [] { return M::DownloadCount(); })
      .static_property("UpdateCompleteCount", [] { return M::UpdateCompleteCount(); })
      .static_property("isLocalAssetsVersionFileBuildFinished", [] { return M::isLocalAssetsVersionFileBuildFinished; })
      .static_property("isRemoteAssetVersionFileDownloadCode", [] { return M::isRemoteAssetVersionFileDownloadCode; });
}

}  // namespace K4Engine
