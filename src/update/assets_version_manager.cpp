/*
 * Keeps a table of files by relative path, compares it with a server's version file, downloads
 * what differs and tells under which root a bundle lies. Parse reads the JSON of both the local
 * and the remote file; the comparison fills m_Downlist, and a successful download passes its entry
 * through Record into m_Assets. The state is static and shared, so the local table has to be built
 * before the comparison, or the remote entries all look new. m_RunSerial ties download callbacks
 * to the run that started them. UpdateAssetsVersionFile flushes downloaded files before it writes
 * the table that names them.
 */
#include "update/assets_version_manager.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/base/logger.h"
#include "engine/object/runtime.h"
#include "engine/web/web_request.h"
#include "engine/web/web_request_queue.h"
#include "engine/web/web_request_stream.h"
#include "update/atomic_file.h"
#include "update/content_signature.h"
#include "update/disk_flush.h"
#include "update/net_work_helper.h"
#include "update/relative_path_guard.h"
#include "update/web_request_download.h"
#include "util/coroutine_ex.h"
#include "util/log.h"

namespace K4Engine {

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {
// A value of the version file taken as its text: a string unchanged, a number as its decimal text.
std::optional<std::string> as_text(const json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number_integer()) return std::to_string(v.get<int64_t>());
  if (v.is_number_unsigned()) return std::to_string(v.get<uint64_t>());
  if (v.is_number_float()) return v.dump();
  // Booleans, null, arrays and objects have no text form here, which makes Parse treat the whole
  // element as bad.
  return std::nullopt;
}

// Null when no runtime is current; the path functions below then fall back to places relative to
// the working directory.
engine::Application* application() {
  engine::Runtime* rt = engine::Runtime::current();
  return rt ? &rt->application() : nullptr;
}

// Per-download share of the run's byte counts: each attempt announces what it still has to
// fetch, so an earlier attempt's unreceived remainder leaves the total when a new one begins.
struct DownloadProgress {
  // Bytes the latest attempt said it would fetch.
  int64_t announced = 0;
  // Bytes that arrived since that announcement; the next attempt sets it back to 0.
  int64_t received = 0;
};
}  // namespace

std::string AssetsVersionManager::PersistentDataPath() {
  auto* app = application();
  return app ? app->persistentDataPath : ".";
}

std::string AssetsVersionManager::StreamingAssetsPath() {
  auto* app = application();
  return app ? app->streamingAssetsPath : "./StreamingAssets";
}

std::string AssetsVersionManager::DeviceCopyPath() { return PersistentDataPath() + "/" + AssetsVersionFileName; }

float AssetsVersionManager::UpdateProcess() {
  if (m_UpdateTotalSize == 0) return 0.0f;
  // Dividing the integers directly would give 0 until the very end. With 50 of 200 bytes received
  // this gives 0.25.
  return static_cast<float>(static_cast<double>(m_UpdateCurrentSize) / static_cast<double>(m_UpdateTotalSize));
}

void AssetsVersionManager::Reset() {
  m_Assets.clear();
  m_Order.clear();
  m_Downlist.clear();
  m_UpdateCompleteCount = 0;
  m_UpdateSucceededCount = 0;
  m_UpdateFailedCount = 0;
  m_UpdateResults.clear();
  m_Unflushed.clear();
  m_UpdateTotalSize = 0;
  m_UpdateCurrentSize = 0;
  isLocalAssetsVersionFileBuildFinished = false;
  isRemoteAssetVersionFileDownloadCode = 0;
  // Callbacks of a run still in flight hold the old serial, so they return before touching the
  // counters and results cleared above.
  ++m_RunSerial;
}

// The location is returned beside the entry, not in it, so that a caller can tell a missing
// "localtion" from a stored 0. The callers treat bad elements differently: the local build skips
// them, the remote comparison refuses the whole file.
std::optional<std::vector<std::pair<AssetVersion, std::optional<int32_t>>>> AssetsVersionManager::Parse(
    const std::string& text, std::vector<size_t>* bad) {
  // The last argument turns exceptions off: malformed text comes back as a discarded value, tested
  // next.
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_array()) return std::nullopt;
  std::vector<std::pair<AssetVersion, std::optional<int32_t>>> out;
  out.reserve(doc.size());
  for (size_t i = 0; i < doc.size(); ++i) {
    const json& e = doc[i];
    AssetVersion v;
    bool ok = e.is_object();
    // After the first missing or unusable field the remaining calls do nothing, and the element is
    // reported once.
    auto take = [&](const char* key, std::string& field) {
      if (!ok) return;
      auto it = e.find(key);
      std::optional<std::string> t;
      if (it != e.end()) t = as_text(*it);
      if (t)
        field = std::move(*t);
      else
        ok = false;
    };
    take("relativePath", v.relativePath);
    take("extension", v.extension);
    take("size", v.size);
    take("crc", v.crc);
    take("md5", v.md5);
    std::optional<int32_t> location;
    if (ok) {
      auto it = e.find("localtion");
      if (it != e.end()) {
        if (it->is_number_integer())
          location = it->get<int32_t>();
        else
          ok = false;
      }
    }
    if (!ok) {
      // The index counts the elements of the file, not those kept in `out`, so a log line points
      // at the right place in the file.
      if (bad) bad->push_back(i);
      continue;
    }
    out.emplace_back(std::move(v), location);
  }
  return out;
}

// Inserts or replaces an entry. A path already listed keeps its place in m_Order, so an updated
// file does not move within the written table. The comparison may have listed the path long before
// its entry arrives here.
void AssetsVersionManager::Record(const AssetVersion& entry) {
  if (std::find(m_Order.begin(), m_Order.end(), entry.relativePath) == m_Order.end())
    m_Order.push_back(entry.relativePath);
  m_Assets[entry.relativePath] = entry;
}

// Ends with the finished flag still false if no device copy can be made or read, so the flag also
// tells success from failure. The table is emptied first and stays empty in those cases.
engine::Routine AssetsVersionManager::BuildLocalAssetsVersion() {
  isLocalAssetsVersionFileBuildFinished = false;
  m_Assets.clear();
  m_Order.clear();
  const std::string device = DeviceCopyPath();
  bool firstBuild = false;
  std::error_code ec;
  if (!fs::exists(device, ec)) {
    // The first start: the packaged copy, read as the package must be read on a device.
    const std::string streaming = StreamingAssetsPath();
    const std::string packaged = streaming + "/" + AssetsVersionFileName;
    // A package path that already carries a scheme is requested as it stands; a plain path becomes
    // a file URL. One web request thus serves both forms.
    const std::string address = packaged.find("://") != std::string::npos ? packaged : engine::FileUrl(packaged);
    auto request = engine::WebRequest::Get(address);
    request->set_download_handler(std::make_shared<engine::DownloadHandlerBuffer>(kMaxVersionFileBytes));
    co_yield std::shared_ptr<engine::AsyncOperation>(request->SendWebRequest());
    if (request->isNetworkError() || request->isHttpError()) {
      K4Engine::Log::E(request->error());
    } else {
      std::string error;
      if (!kel::update::AtomicFile::Write(device, request->text(), &error)) K4Engine::Log::E(error);
    }
    firstBuild = true;
  }
  // One check covers both ways the first start can go wrong: the packaged file could not be read,
  // or its copy could not be written.
  if (!fs::exists(device, ec)) {
    engine::log().error("生成版本信息文件异常!!!!!!");
    co_return;
  }
  std::string text;
  std::vector<size_t> bad;
  std::optional<std::vector<std::pair<AssetVersion, std::optional<int32_t>>>> entries;
  if (kel::update::AtomicFile::Read(device, kMaxVersionFileBytes, text)) entries = Parse(text, &bad);
  if (!entries) {
    K4Engine::Log::W("版本信息文件内容为空: {0}", device);
    co_return;
  }
  for (size_t i : bad) K4Engine::Log::W("{0}: element {1} is no version entry and is left out", device, i);
  for (auto& [entry, location] : *entries) {
    if (const std::string problem = kel::update::RelativePathGuard::Problem(entry.relativePath); !problem.empty()) {
      K4Engine::Log::W("{0}: the entry '{1}' is left out: {2}", device, entry.relativePath, problem);
      continue;
    }
    // Right after the first copy nothing has been downloaded, so the files are taken to be in the
    // package whatever "localtion" says: a packaged entry with 0 still becomes StreamingAsset. On
    // later starts the stored number counts, and an entry without one also means the package.
    if (firstBuild || !location)
      entry.localtion = E_StoreLocaltion::StreamingAsset;
    else
      entry.localtion = static_cast<E_StoreLocaltion>(*location);
    Record(entry);
  }
  isLocalAssetsVersionFileBuildFinished = true;
}

bool AssetsVersionManager::JudgeFileExist(const std::string& url) {
  const std::string address = url + AssetsVersionFileName;
  engine::log().info(address);
  engine::HttpStream stream;
  engine::HttpStream::Options options;
  options.method = "HEAD";
  options.timeout = 5.0;
  options.caFile = engine::WebRequestQueue::instance().ca_file();
  // The status is asked for only after Open succeeded. Any other status, such as 404, gives false
  // just like a failed connection.
  return stream.Open(address, options) && stream.statusCode() == 200;
}

// The address is taken by value because the routine still needs it after it has been suspended,
// when a caller's string may be gone. The code stays 0 while requests run and becomes 1 or -1 at
// the end, so it can be polled.
engine::Routine AssetsVersionManager::UpdateAssetsVersion(std::string url) {
  isRemoteAssetVersionFileDownloadCode = 0;
  auto handle = NetWorkHelper::Get(url + AssetsVersionFileName, {}, kMaxVersionFileBytes);
  while (!handle->IsDone()) co_yield engine::NextFrame{};
  if (handle->IsError() || handle->Result().empty()) {
    if (!handle->IsError()) engine::log().info(url + AssetsVersionFileName + ": the remote version file is empty");
    isRemoteAssetVersionFileDownloadCode = -1;
    co_return;
  }
  // The signature is checked over exactly this text, and the same text is then compared; parsing
  // or reformatting it first would break the check.
  const std::string text = handle->Result();
  if (!ContentPublicKey.empty()) {
    // Downloaded scripts run in the host: only a version file signed by the content key counts.
    auto signature = NetWorkHelper::Get(url + SignatureFileName, {}, 1024);
    while (!signature->IsDone()) co_yield engine::NextFrame{};
    if (signature->IsError() || !kel::update::ContentSignature::Verify(text, signature->Result(), ContentPublicKey)) {
      K4Engine::Log::E("{0}: the remote version file has no valid signature in {1}; nothing is updated",
                       url + AssetsVersionFileName, SignatureFileName);
      // Drops what an earlier comparison may have queued, so that DownloadCount() is 0 after a
      // refusal.
      m_Downlist.clear();
      isRemoteAssetVersionFileDownloadCode = -1;
      co_return;
    }
  }
  // 1 means the file was compared, not that something differs; the queue may well be empty.
  isRemoteAssetVersionFileDownloadCode = CompareRemoteAssetsVersion(text) ? 1 : -1;
}

bool AssetsVersionManager::CompareRemoteAssetsVersion(const std::string& text) {
  m_Downlist.clear();
  std::vector<size_t> bad;
  auto entries = Parse(text, &bad);
  if (!entries) {
    K4Engine::Log::W("远端版本信息文件内容为空");
    return false;
  }
  // Stricter than the local build: one bad element refuses the whole remote file, and since the
  // queue was cleared first, nothing is left to download.
  if (!bad.empty()) {
    K4Engine::Log::W("the remote version file's element {0} is no version entry; nothing is queued", bad.front());
    return false;
  }
  const std::string root = PersistentDataPath();
  kel::update::RelativePathGuard::Root guard(root);
  for (auto& [remote, location] : *entries) {
    if (const std::string problem = kel::update::RelativePathGuard::Problem(remote.relativePath); !problem.empty()) {
      K4Engine::Log::W("the remote entry '{0}' is refused: {1}", remote.relativePath, problem);
      continue;
    }
    // A second test against the real root, after the test of the path's text alone. A refused
    // entry is skipped and the others go on.
    if (!guard.JoinInside(remote.relativePath)) {
      K4Engine::Log::W("the remote entry '{0}' is refused: its path leaves {1}", remote.relativePath, root);
      continue;
    }
    auto local = m_Assets.find(remote.relativePath);
    bool upToDate = false;
    if (local != m_Assets.end()) {
      // Scripts are compared by MD5, everything else by CRC. Both are compared as text, so "0012"
      // and "12" count as different and the file is queued.
      upToDate = remote.extension.ends_with(".lua") ? local->second.md5 == remote.md5 : local->second.crc == remote.crc;
    }
    if (upToDate) continue;
    // Set before queueing because Record later stores this very entry: once downloaded, the file
    // is looked for in the persistent directory.
    remote.localtion = E_StoreLocaltion::External;
    // The table takes the new values only once the download has succeeded; the write order is
    // fixed now.
    if (std::find(m_Order.begin(), m_Order.end(), remote.relativePath) == m_Order.end())
      m_Order.push_back(remote.relativePath);
    const std::string& path = remote.relativePath;  // lambdas may not capture structured bindings before clang 16
    // A path listed twice in the remote file is queued once, in its first position with its last
    // values. Two downloads would otherwise write the same target.
    auto queued = std::find_if(m_Downlist.begin(), m_Downlist.end(),
                               [&](const AssetVersion& q) { return q.relativePath == path; });
    if (queued != m_Downlist.end())
      *queued = remote;
    else
      m_Downlist.push_back(remote);
  }
  K4Engine::Log::I("本次总共需要更新: {0} 个文件", m_Downlist.size());
  return true;
}

void AssetsVersionManager::DownloadAssets(const std::string& cdnUrl) {
  K4Engine::CoroutineEx::Start(DownloadRun(cdnUrl));
}

// The pointer refers into m_UpdateResults, which the next run and Reset clear; it must not be kept
// across either.
const AssetsVersionManager::UpdateResult* AssetsVersionManager::GetUpdateResult(const std::string& relativePath) {
  for (const UpdateResult& r : m_UpdateResults)
    if (r.relativePath == relativePath) return &r;
  return nullptr;
}

// Starts the queued downloads together, then waits frame by frame until each has reported or a
// newer serial ends the wait. The counters and results are cleared even when nothing is queued.
engine::Routine AssetsVersionManager::DownloadRun(std::string cdnUrl) {
  m_UpdateCompleteCount = 0;
  m_UpdateSucceededCount = 0;
  m_UpdateFailedCount = 0;
  m_UpdateResults.clear();
  m_UpdateTotalSize = 0;
  m_UpdateCurrentSize = 0;
  if (m_Downlist.empty()) co_return;
  const int32_t serial = ++m_RunSerial;
  // The wait at the end counts against this copy, so a comparison that refills m_Downlist
  // meanwhile does not shift the goal.
  const std::vector<AssetVersion> queue = m_Downlist;
  const std::string root = PersistentDataPath();
  // The list is complete before the first download starts, because the completion callbacks write
  // to it by index.
  for (const AssetVersion& entry : queue) m_UpdateResults.push_back({entry.relativePath, false, false, {}});
  for (size_t index = 0; index < queue.size(); ++index) {
    const AssetVersion& entry = queue[index];
    auto download = WebRequestDownload::Load(cdnUrl + kel::update::RelativePathGuard::EncodeForUrl(entry.relativePath),
                                             root + "/" + entry.relativePath);
    int64_t size = -1;
    try {
      // Text that does not begin with a number, or a number too large, throws and leaves the size
      // at -1.
      size = std::stoll(entry.size);
    } catch (...) {
    }
    download->ExpectContent(size, entry.md5);
    auto progress = std::make_shared<DownloadProgress>();
    download->ReqestContentLengthCallback([serial, progress](int64_t length) {
      if (serial != m_RunSerial) return;
      // Takes back what the previous attempt announced but never received. Announced 100, received
      // 40, then a resume announcing 60: 60 - (100 - 40) = 0, so the total stays 100. A restart
      // announcing 100 adds 40, which matches the 40 bytes already counted as received.
      m_UpdateTotalSize += length - (progress->announced - progress->received);
      progress->announced = length;
      progress->received = 0;
    });
    download->RequestReceiveData([serial, progress](int64_t length) {
      if (serial != m_RunSerial) return;
      m_UpdateCurrentSize += length;
      progress->received += length;
    });
    // The callback is handed to the download itself; a shared pointer captured there would let the
    // object keep itself alive.
    std::weak_ptr<AbstractDownload> weak = download;
    download->RequestCompleteCallback([serial, entry, index, weak](bool ok, const std::string&) {
      if (serial != m_RunSerial) return;
      UpdateResult& result = m_UpdateResults[index];
      if (result.done) return;  // one report per file and run
      result.done = true;
      result.ok = ok;
      if (ok) {
        // Only now does the table take the new values; a failed file keeps its old entry and so
        // differs again at the next comparison.
        Record(entry);
        m_Unflushed.push_back(entry.relativePath);
        ++m_UpdateSucceededCount;
      } else {
        auto d = weak.lock();
        result.cause = d && !d->FailureCause().empty() ? d->FailureCause() : "the download failed";
        ++m_UpdateFailedCount;
      }
      ++m_UpdateCompleteCount;
    });
    download->Start();
  }
  while (m_UpdateCompleteCount < static_cast<int32_t>(queue.size()) && serial == m_RunSerial)
    co_yield engine::NextFrame{};
}

std::string AssetsVersionManager::TableJson() {
  // Element by element: each keeps its keys in the file's order.
  std::string text = "[";
  bool first = true;
  for (const std::string& path : m_Order) {
    auto it = m_Assets.find(path);
    // Paths without an entry are passed over: new files whose download failed, or files whose
    // flush failed.
    if (it == m_Assets.end()) continue;
    const AssetVersion& v = it->second;
    // The default json type would sort the keys; this one keeps the order of insertion.
    nlohmann::ordered_json e;
    e["relativePath"] = v.relativePath;
    e["extension"] = v.extension;
    e["size"] = v.size;
    e["crc"] = v.crc;
    e["md5"] = v.md5;
    // Written as a number because Parse rejects an element whose "localtion" is anything else.
    e["localtion"] = static_cast<int32_t>(v.localtion);
    if (!first) text += ",";
    first = false;
    text += e.dump();
  }
  text += "]";
  return text;
}

void AssetsVersionManager::UpdateAssetsVersionFile() {
  std::string error;
  if (!m_Unflushed.empty()) {
    // One batch for the whole run: a flush per file as it lands would cost each download a
    // wait for the disk.
    const std::string root = PersistentDataPath();
    std::vector<std::string> files;
    for (const std::string& path : m_Unflushed) files.push_back(root + "/" + path);
    // Returns the paths that could not be flushed, in the form they were passed. Cutting off the
    // root and the slash gives back the table's key.
    for (const std::string& file : kel::update::DiskFlush::Files(files, &error)) {
      // Not recorded: the next start finds the entry missing and downloads the file again.
      const std::string path = file.substr(root.size() + 1);
      K4Engine::Log::E("{0}: {1} is left out of the version copy ({2})", DeviceCopyPath(), path, error);
      // The path stays in m_Order, where TableJson skips it; a later Record puts the entry back at
      // the same position.
      m_Assets.erase(path);
    }
    m_Unflushed.clear();
    error.clear();
  }
  const std::string text = TableJson();
  engine::log().info("Update AssetsVersion File Result:\n" + text);
  if (!kel::update::AtomicFile::Write(DeviceCopyPath(), text, &error)) K4Engine::Log::E(error);
}

// An unknown name is logged and looked for in the package. The path is only composed; whether a
// file exists there is not checked.
std::string AssetsVersionManager::GetAssetBundlePath(const std::string& assetBundleName) {
  auto it = m_Assets.find(assetBundleName);
  if (it == m_Assets.end()) {
    K4Engine::Log::W("不存在 {0} 的资源包.", assetBundleName);
    return StreamingAssetsPath() + "/" + assetBundleName;
  }
  switch (it->second.localtion) {
    case E_StoreLocaltion::External: return PersistentDataPath() + "/" + assetBundleName;
    case E_StoreLocaltion::StreamingAsset: return StreamingAssetsPath() + "/" + assetBundleName;
  }
  // Reached when the device copy held a number other than 0 or 1, since the build casts it to the
  // enum unchecked.
  std::error_code ec;
  return fs::current_path(ec).generic_string() + "/AssetBundles/Android2/" + assetBundleName;
}

}  // namespace K4Engine
