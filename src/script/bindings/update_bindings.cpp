// The hot update for scripts: host.K4Engine.AssetsVersionManager (the version table, the remote
// comparison, the download run and its progress; its routines come back as host routines that a
// script starts with CoroutineEx.Start or waits for by yielding them), host.K4Engine.FileUtility
// (file contents cross as Lua strings) and host.K4Engine.NetWorkHelper with its request handles
// (a Lua function as the completion callback, called with (ok, text)).
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "script/bindings/script_callback.h"
#include "script/bridge/bridge.h"
#include "update/assets_version_manager.h"
#include "update/file_utility.h"
#include "update/net_work_helper.h"

namespace kel::bindings {

using namespace K4Engine;

namespace {

using bridge::Binder;
using bridge::LuaFunction;
using bridge::Pushed;

std::shared_ptr<engine::Enumerator> routine(engine::Routine r) {
  return std::make_shared<engine::Routine>(std::move(r));
}

void bind_version_manager(Binder& b) {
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
      .static_property("UpdateSucceededCount", [] { return M::UpdateSucceededCount(); })
      .static_property("UpdateFailedCount", [] { return M::UpdateFailedCount(); })
      // ok, cause for a file of the current run: nil while it is still loading or when it was not
      // queued; true and "" once in place; false and why it failed.
      .function("GetUpdateResult",
                [](const std::string& relativePath) -> std::tuple<std::optional<bool>, std::optional<std::string>> {
                  const M::UpdateResult* r = M::GetUpdateResult(relativePath);
                  if (!r || !r->done) return {std::nullopt, std::nullopt};
                  return {r->ok, r->cause};
                })
      // The relative paths of the current run's failed files, in queue order.
      .static_property("UpdateFailedFiles",
                       [] {
                         std::vector<std::string> failed;
                         for (const M::UpdateResult& r : M::UpdateResults())
                           if (r.done && !r.ok) failed.push_back(r.relativePath);
                         return failed;
                       })
      .static_property("isLocalAssetsVersionFileBuildFinished", [] { return M::isLocalAssetsVersionFileBuildFinished; })
      .static_property("isRemoteAssetVersionFileDownloadCode", [] { return M::isRemoteAssetVersionFileDownloadCode; });
}

void bind_file_utility(Binder& b) {
  using F = FileUtility;
  b.Static("K4Engine.FileUtility")
      // The whole file as a string of its bytes (a script's flatbuffers reader wraps it).
      .function("LoadBytes",
                [](const std::string& url, lua_State* L) {
                  const flatbuffers::DetachedBuffer buf = F::LoadBytes(url);
                  lua_pushlstring(L, reinterpret_cast<const char*>(buf.data()), buf.size());
                  return Pushed{1};
                })
      .function("GetFileRelativePath",
                [](const std::string& root, const std::string& fileFullName) {
                  return F::GetFileRelativePath(root, fileFullName);
                })
      .function("GetFileMD5", [](const std::string& path) { return F::GetFileMD5(path); })
      .function("StringToMD5", [](const std::string& str) { return F::StringToMD5(str); })
      .function("CreateDirectory", [](const std::string& path) { F::CreateDirectory(path); })
      .function("DeleteDirectory", [](const std::string& path) { F::DeleteDirectory(path); })
      // fliter(path) -> true skips the file; an error raised in it stops the copy and reaches the caller.
      .function("CopyFolderTo",
                [](const std::string& src, const std::string& dest, std::function<bool(const std::string&)> fliter) {
                  F::CopyFolderTo(src, dest, fliter);
                })
      .function("ChangeExtensions", [](const std::string& dir, const std::string& origExt, const std::string& destExt) {
        F::ChangeExtensions(dir, origExt, destExt);
      });
}

// Post's form fields: a Lua table of string (or number) keys and values.
std::map<std::string, std::string> form_fields(lua_State* L, int idx) {
  std::map<std::string, std::string> data;
  if (lua_isnoneornil(L, idx)) return data;
  if (lua_type(L, idx) != LUA_TTABLE) throw std::invalid_argument("the form data must be a table of strings");
  idx = lua_absindex(L, idx);
  lua_pushnil(L);
  while (lua_next(L, idx) != 0) {
    // lua_tolstring on a number key would change the key under lua_next: both are checked first.
    const int kt = lua_type(L, -2);
    const int vt = lua_type(L, -1);
    if ((kt != LUA_TSTRING && kt != LUA_TNUMBER) || (vt != LUA_TSTRING && vt != LUA_TNUMBER)) {
      lua_pop(L, 2);
      throw std::invalid_argument("the form data must be a table of strings");
    }
    lua_pushvalue(L, -2);
    size_t kn = 0, vn = 0;
    const char* k = lua_tolstring(L, -1, &kn);
    const char* v = lua_tolstring(L, -2, &vn);
    data[std::string(k, kn)] = std::string(v, vn);
    lua_pop(L, 2);
  }
  return data;
}

void bind_network_helper(Binder& b) {
  using Handle = NetWorkHelper::NetworkHandle;
  b.Class<Handle>("K4Engine.NetWorkHelper.NetworkHandle")
      .property("Handler", [](const Handle& h) { return h.Handler(); })
      .property("IsDone", &Handle::IsDone)
      .property("IsError", &Handle::IsError)
      .property("Result", [](const Handle& h) { return h.Result(); })
      .property("m_RetryTime", [](const Handle& h) { return h.m_RetryTime; });
  b.Static("K4Engine.NetWorkHelper")
      .function("Get",
                [](const std::string& url, std::optional<LuaFunction> callback) {
                  return NetWorkHelper::Get(
                      url, script_callback<bool, const std::string&>(std::move(callback), "NetWorkHelper.Get"));
                })
      .function("Post",
                [](const std::string& url, lua_State* L) {
                  auto data = form_fields(L, 2);
                  std::optional<LuaFunction> callback;
                  if (!lua_isnoneornil(L, 3)) {
                    if (lua_type(L, 3) != LUA_TFUNCTION) throw std::invalid_argument("the callback must be a function");
                    callback.emplace(bridge::LuaRef::FromStack(L, 3));
                  }
                  return NetWorkHelper::Post(
                      url, data, script_callback<bool, const std::string&>(std::move(callback), "NetWorkHelper.Post"));
                })
      .function("Abandon", [](const std::shared_ptr<Handle>& handle) { NetWorkHelper::Abandon(handle); });
}

}  // namespace

void BindUpdate(Binder& b) {
  bind_version_manager(b);
  bind_file_utility(b);
  bind_network_helper(b);
}

}  // namespace kel::bindings
