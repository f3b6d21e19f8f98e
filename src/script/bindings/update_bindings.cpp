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

// Moves the coroutine object into shared ownership and hands it out as its engine::Enumerator
// base. That is the parameter type CoroutineEx.Start, CoroutineManager.Run and NewTask take, so a
// script can pass the result straight to any of them.
std::shared_ptr<engine::Enumerator> routine(engine::Routine r) {
  return std::make_shared<engine::Routine>(std::move(r));
}

// Binds static members only, so a script needs no instance, and the state behind them lives in
// AssetsVersionManager. Order matters to the caller: DownloadAssets works on the queue that the
// UpdateAssetsVersion routine fills, so that routine has to finish first. The properties are
// getters that ask the manager again at each read, which lets a script poll them while a run goes
// on.
void bind_version_manager(Binder& b) {
  using M = AssetsVersionManager;
  b.Static("K4Engine.AssetsVersionManager",
           "The content update: the local version table, the comparison with the content server's and the download of "
           "what differs.")
      .function("BuildLocalAssetsVersion",
                "A routine that builds the local version table (from the device's copy, made from the packaged one the "
                "first time).",
                [] { return routine(M::BuildLocalAssetsVersion()); })
      .function("UpdateAssetsVersion",
                {"A routine that fetches the server's version file from a base address (ending in \"/\") and queues "
                 "the files that differ.",
                 "url"},
                [](std::string url) { return routine(M::UpdateAssetsVersion(std::move(url))); })
      .function("JudgeFileExist",
                {"Whether the server answers for its version file within 5 seconds (blocks meanwhile).", "url"},
                [](const std::string& url) { return M::JudgeFileExist(url); })
      .function("DownloadAssets",
                {"Starts downloading the queued files from a base address; returns at once.", "cdnUrl"},
                [](const std::string& cdnUrl) { M::DownloadAssets(cdnUrl); })
      .function("UpdateAssetsVersionFile", "Writes the version table to the device's copy (atomically).",
                [] { M::UpdateAssetsVersionFile(); })
      .function("GetAssetBundlePath", {"Where a bundle's file lies: downloaded, else in the package.", "bundleName"},
                [](const std::string& name) { return M::GetAssetBundlePath(name); })
      .static_property("AssetsVersionFileName", "The version file's name (\"AssetsVersion.json\").",
                       [] { return std::string(M::AssetsVersionFileName); })
      .static_property("UpdateProcess", "How far the download run is: bytes received over bytes announced, 0 to 1.",
                       [] { return M::UpdateProcess(); })
      .static_property("DownloadCount", "The number of files queued for download.", [] { return M::DownloadCount(); })
      .static_property("UpdateCompleteCount", "The number of downloads finished so far, succeeded or failed.",
                       [] { return M::UpdateCompleteCount(); })
      .static_property("UpdateSucceededCount", "Of the finished downloads, the number whose file is in place.",
                       [] { return M::UpdateSucceededCount(); })
      .static_property("UpdateFailedCount", "Of the finished downloads, the number that failed.",
                       [] { return M::UpdateFailedCount(); })
      // ok, cause for a file of the current run: nil while it is still loading or when it was not
      // queued; true and "" once in place; false and why it failed.
      .function("GetUpdateResult",
                {"How one file's download came out: nil while it loads or when it was not queued; true and \"\" "
                 "once in place; false and why it failed.",
                 "relativePath"},
                [](const std::string& relativePath) -> std::tuple<std::optional<bool>, std::optional<std::string>> {
                  // The pointer is borrowed from the manager and may be null. It is used only
                  // within this call, and the script gets values, not a reference to the record.
                  const M::UpdateResult* r = M::GetUpdateResult(relativePath);
                  // An unknown path and an unfinished download look the same to the script: two
                  // nils. In Lua both nil and false fail a plain condition, so a caller has to
                  // compare the first result with nil to tell "not yet" from "failed".
                  if (!r || !r->done) return {std::nullopt, std::nullopt};
                  return {r->ok, r->cause};
                })
      // The relative paths of the current run's failed files, in queue order.
      .static_property("UpdateFailedFiles", "The relative paths of this run's failed files, in queue order.",
                       [] {
                         // Builds a new list at each read. With results a (done, ok), b (done, not
                         // ok) and c (not done), the script gets { "b" }; c can still join the
                         // list later, so it is complete only once the run has ended.
                         std::vector<std::string> failed;
                         for (const M::UpdateResult& r : M::UpdateResults())
                           if (r.done && !r.ok) failed.push_back(r.relativePath);
                         return failed;
                       })
      .static_property("isLocalAssetsVersionFileBuildFinished", "Whether the local version table has been built.",
                       [] { return M::isLocalAssetsVersionFileBuildFinished; })
      .static_property("isRemoteAssetVersionFileDownloadCode",
                       "The server's version file: 0 not fetched yet, 1 fetched and compared, -1 failed or refused.",
                       [] { return M::isRemoteAssetVersionFileDownloadCode; });
}

void bind_file_utility(Binder& b) {
  using F = FileUtility;
  b.Static("K4Engine.FileUtility", "File helpers.")
      // The whole file as a string of its bytes (a script's flatbuffers reader wraps it).
      .function("LoadBytes", {"A file's whole contents, as a string of bytes.", nullptr, "string"},
                [](const std::string& url, lua_State* L) {
                  // The buffer owns the bytes until the lambda returns. lua_pushlstring makes
                  // Lua's own copy, so nothing points into the buffer after it is released.
                  const flatbuffers::DetachedBuffer buf = F::LoadBytes(url);
                  // The length is passed explicitly because file contents may hold zero bytes, at
                  // which a C string would end.
                  lua_pushlstring(L, reinterpret_cast<const char*>(buf.data()), buf.size());
                  // The result is already on the Lua stack; this reports that one value was left
                  // there instead of returning a C++ value to convert.
                  return Pushed{1};
                })
      .function("GetFileRelativePath", {"A path relative to a root folder.", "root, fileFullName"},
                [](const std::string& root, const std::string& fileFullName) {
                  return F::GetFileRelativePath(root, fileFullName);
                })
      .function("GetFileMD5", {"The MD5 of a file, in hex.", "path"},
                [](const std::string& path) { return F::GetFileMD5(path); })
      .function("StringToMD5", {"The MD5 of a text, in hex.", "text"},
                [](const std::string& str) { return F::StringToMD5(str); })
      .function("CreateDirectory", {"Makes a folder and its parents.", "path"},
                [](const std::string& path) { F::CreateDirectory(path); })
      .function("DeleteDirectory", {"Deletes a folder and everything in it.", "path"},
                [](const std::string& path) { F::DeleteDirectory(path); })
      // fliter(path) -> true skips the file; an error raised in it stops the copy and reaches the caller.
      .function("CopyFolderTo",
                {"Copies a folder's files to another; filter(path) returning true skips a file.", "src, dest, filter"},
                [](const std::string& src, const std::string& dest, std::function<bool(const std::string&)> fliter) {
                  F::CopyFolderTo(src, dest, fliter);
                })
      .function("ChangeExtensions",
                {"Renames the files of one extension in a folder to another.", "dir, origExt, destExt"},
                [](const std::string& dir, const std::string& origExt, const std::string& destExt) {
                  F::ChangeExtensions(dir, origExt, destExt);
                });
}

// Post's form fields: a Lua table of string (or number) keys and values.
std::map<std::string, std::string> form_fields(lua_State* L, int idx) {
  std::map<std::string, std::string> data;
  // A missing or nil table counts as a form without fields, not as an error.
  if (lua_isnoneornil(L, idx)) return data;
  if (lua_type(L, idx) != LUA_TTABLE) throw std::invalid_argument("the form data must be a table of strings");
  // The pushes below move the top of the stack, so a relative index such as -1 would soon mean
  // another slot. The absolute form keeps pointing at the table; the caller's 2 is absolute
  // already and stays as it is.
  idx = lua_absindex(L, idx);
  // A nil key asks lua_next for the first entry.
  lua_pushnil(L);
  // Each lua_next pops the previous key and pushes the next key and its value. At the end it pops
  // the key and pushes nothing, so the stack is back at its depth on entry. The body must
  // therefore leave exactly the key on top.
  while (lua_next(L, idx) != 0) {
    // lua_tolstring on a number key would change the key under lua_next: both are checked first.
    const int kt = lua_type(L, -2);
    const int vt = lua_type(L, -1);
    if ((kt != LUA_TSTRING && kt != LUA_TNUMBER) || (vt != LUA_TSTRING && vt != LUA_TNUMBER)) {
      // Drops the key and the value so that the exception leaves the stack as deep as it was on
      // entry.
      lua_pop(L, 2);
      throw std::invalid_argument("the form data must be a table of strings");
    }
    // Converts a copy of the key, so the original keeps its type for lua_next. From here the stack
    // holds key, value, key copy, which puts the value at -2.
    lua_pushvalue(L, -2);
    size_t kn = 0, vn = 0;
    const char* k = lua_tolstring(L, -1, &kn);
    // A number value is turned into a string in its stack slot only; the table keeps the number.
    // An integer 3 gives "3", a float 3.0 gives "3.0".
    const char* v = lua_tolstring(L, -2, &vn);
    // Both texts are copied with their lengths before the pop, because Lua guarantees the pointers
    // only while the strings are on the stack. The keys 1 and "1" are different in Lua but both
    // become "1" here, so the one visited later wins, and the order of lua_next is not defined.
    data[std::string(k, kn)] = std::string(v, vn);
    // Pops the key copy and the value and leaves the original key, which the next lua_next needs.
    lua_pop(L, 2);
  }
  // std::map sorts by key, so the fields do not keep the order in which the script wrote them.
  return data;
}

// Get leaves all argument conversion to the binder, while Post reads its table and callback from
// the stack by hand, since the fields may mix strings and numbers. The handle's properties have
// getters only, so a script can watch a request but changes its course through Abandon.
void bind_network_helper(Binder& b) {
  using Handle = NetWorkHelper::NetworkHandle;
  b.Class<Handle>("K4Engine.NetWorkHelper.NetworkHandle",
                  "A web request in flight: whether it is done, failed, and its answer.")
      .property("Handler", "The routine that runs the request.", [](const Handle& h) { return h.Handler(); })
      .property("IsDone", "Whether the request has ended.", &Handle::IsDone)
      .property("IsError", "Whether it ended in failure (network or HTTP error).", &Handle::IsError)
      .property("Result", "The answer's text.", [](const Handle& h) { return h.Result(); })
      .property("m_RetryTime", "How many times it has been tried again.",
                [](const Handle& h) { return h.m_RetryTime; });
  b.Static("K4Engine.NetWorkHelper", "Web requests to the back end, with retries; callbacks get (ok, text).")
      .function("Get", {"Sends a GET; callback(ok, text) gets the answer.", "url, callback"},
                [](const std::string& url, std::optional<LuaFunction> callback) {
                  // A callback left out arrives as an empty optional and is passed on as such, so
                  // a script may send a request and only poll the handle.
                  return NetWorkHelper::Get(
                      url, script_callback<bool, const std::string&>(std::move(callback), "NetWorkHelper.Get"));
                })
      .function("Post",
                {"Sends a POST of form fields (a table of strings); callback(ok, text) gets the answer.",
                 "url: string, fields: table<string, string|number>?, callback: fun(ok: boolean, text: string)?"},
                [](const std::string& url, lua_State* L) {
                  // Stack positions follow the script's arguments: url is 1, the fields 2, the
                  // callback 3. Both hand-read arguments are checked before Post is called, so a
                  // wrong type raises an error and no request is sent.
                  auto data = form_fields(L, 2);
                  std::optional<LuaFunction> callback;
                  if (!lua_isnoneornil(L, 3)) {
                    // Only a real function passes. A table with a __call metamethod is refused,
                    // although Lua itself could call it.
                    if (lua_type(L, 3) != LUA_TFUNCTION) throw std::invalid_argument("the callback must be a function");
                    // Takes a reference to the function, because the answer comes after this call
                    // has returned and its stack slots are gone.
                    callback.emplace(bridge::LuaRef::FromStack(L, 3));
                  }
                  return NetWorkHelper::Post(
                      url, data, script_callback<bool, const std::string&>(std::move(callback), "NetWorkHelper.Post"));
                })
      .function("Abandon", {"Gives up a request: its callback is not called.", "handle"},
                [](const std::shared_ptr<Handle>& handle) { NetWorkHelper::Abandon(handle); });
}

}  // namespace

// Entry point for this group of bindings. The three helpers register separate names and none uses
// a type that another registers.
void BindUpdate(Binder& b) {
  bind_version_manager(b);
  bind_file_utility(b);
  bind_network_helper(b);
}

}  // namespace kel::bindings
