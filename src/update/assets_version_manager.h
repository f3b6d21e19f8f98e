// The asset version table and the update of changed files. At boot the local table is built from
// the device's copy of "AssetsVersion.json" (the packaged copy on the first start); the scripts
// then compare it with the content server's file, download what differs in parallel, and write
// the device copy back. The bundle loader asks it where each bundle lies.
//
//   BuildLocalAssetsVersion -> UpdateAssetsVersion(url) -> DownloadAssets(cdnUrl) while
//   DownloadCount() > 0 -> UpdateAssetsVersionFile() once UpdateCompleteCount() == DownloadCount()
//
// Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/object/routine.h"
#include "update/asset_version.h"

namespace K4Engine {

class AssetsVersionManager {
 public:
  static constexpr const char* AssetsVersionFileName = "AssetsVersion.json";
  static constexpr const char* SignatureFileName = "AssetsVersion.json.sig";
  // Longest version file read, local or remote.
  static constexpr size_t kMaxVersionFileBytes = 16 * 1024 * 1024;

  // The local table, by relative path (exact string).
  static inline std::map<std::string, AssetVersion> m_Assets;
  // The files to download, in the order of the remote file.
  static inline std::vector<AssetVersion> m_Downlist;
  // Downloads finished in the current run, whether they succeeded or failed.
  static inline int32_t m_UpdateCompleteCount = 0;
  // Of those, the ones whose file is in place, and the ones that failed.
  static inline int32_t m_UpdateSucceededCount = 0;
  static inline int32_t m_UpdateFailedCount = 0;
  static inline int64_t m_UpdateTotalSize = 0;
  static inline int64_t m_UpdateCurrentSize = 0;

  static inline bool isLocalAssetsVersionFileBuildFinished = false;
  // 0: not fetched yet or fetching; 1: fetched and compared; -1: fetching failed or refused.
  static inline int32_t isRemoteAssetVersionFileDownloadCode = 0;
  // The content server's Ed25519 public key (hex). When set, a remote version file counts only
  // with a valid signature in "AssetsVersion.json.sig". The boot fills it from the configuration.
  static inline std::string ContentPublicKey;

  // Received over announced bytes of the current download run; 0 while nothing is announced.
  static float UpdateProcess();
  static int32_t DownloadCount() { return static_cast<int32_t>(m_Downlist.size()); }
  static int32_t UpdateCompleteCount() { return m_UpdateCompleteCount; }
  static int32_t UpdateSucceededCount() { return m_UpdateSucceededCount; }
  static int32_t UpdateFailedCount() { return m_UpdateFailedCount; }

  // What one queued file's download came to in the current run.
  struct UpdateResult {
    std::string relativePath;
    bool done = false;  // finished, one way or the other
    bool ok = false;    // the file is in place
    std::string cause;  // why it failed; empty otherwise
  };
  // One per queued file, in queue order, from the start of the run.
  static const std::vector<UpdateResult>& UpdateResults() { return m_UpdateResults; }
  // The result for `relativePath` in the current run; nullptr when it was not queued.
  static const UpdateResult* GetUpdateResult(const std::string& relativePath);

  // A routine that builds m_Assets from the device copy, made from the packaged copy first when
  // there is none.
  static engine::Routine BuildLocalAssetsVersion();
  // True when a HEAD request for `url` + "AssetsVersion.json" answers 200 within 5 seconds.
  // Blocks the calling thread meanwhile.
  static bool JudgeFileExist(const std::string& url);
  // A routine that fetches the remote version file from base address `url` (ending in "/") and
  // queues the files that differ.
  static engine::Routine UpdateAssetsVersion(std::string url);
  // Compares a remote version file's text with the table and queues what differs; false (and
  // nothing queued) when the text is no version file.
  static bool CompareRemoteAssetsVersion(const std::string& text);
  // Starts the download run of m_Downlist from base address `cdnUrl`; returns at once.
  static void DownloadAssets(const std::string& cdnUrl);
  // Writes the table to the device copy (atomically), after flushing the files downloaded since
  // the last write to disk in one batch: the copy never records a file that is not on disk.
  static void UpdateAssetsVersionFile();
  // Where the bundle `assetBundleName` lies.
  static std::string GetAssetBundlePath(const std::string& assetBundleName);

  // The table as the device copy holds it: a compact JSON array in first-entered order.
  static std::string TableJson();
  // Forgets the table and the run (tests, re-entry).
  static void Reset();

 private:
  static std::string PersistentDataPath();
  static std::string StreamingAssetsPath();
  static std::string DeviceCopyPath();
  // The version file's elements; nullopt when the text is no JSON array. Elements that are no
  // version entry are reported through `bad` (their index) and left out.
  static std::optional<std::vector<std::pair<AssetVersion, std::optional<int32_t>>>> Parse(const std::string& text,
                                                                                           std::vector<size_t>* bad);
  static void Record(const AssetVersion& entry);
  static engine::Routine DownloadRun(std::string cdnUrl);

  // Paths in the order they were first entered (the table's write order); a path may be listed
  // before its entry exists (a new remote file whose download has not succeeded yet).
  static inline std::vector<std::string> m_Order;
  static inline int32_t m_RunSerial = 0;
  static inline std::vector<UpdateResult> m_UpdateResults;
  // Relative paths of files moved into place since the device copy was last written, not yet
  // flushed to disk.
  static inline std::vector<std::string> m_Unflushed;
};

}  // namespace K4Engine
