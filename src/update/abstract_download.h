// The base of the resumable downloads: the table of running downloads (one per remote address),
// the four callback lists and the start/stop frame. A download writes into a temporary file next
// to its target and replaces the target only when the transfer is complete and, when the caller
// said what to expect, its size and MD5 match.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class AbstractDownload : public std::enable_shared_from_this<AbstractDownload> {
 public:
  using ContentLengthCallback = std::function<void(int64_t length)>;
  using ProgressCallback = std::function<void(float fraction)>;
  using CompleteCallback = std::function<void(bool isOk, const std::string& url)>;
  using ReceiveDataCallback = std::function<void(int64_t length)>;

  // Running downloads by remote address (exact string): one download per address at a time.
  static inline std::map<std::string, std::shared_ptr<AbstractDownload>> m_DownloadDict;

  virtual ~AbstractDownload() = default;

  // Each adds `callback` (when given) to its list.
  void ReqestContentLengthCallback(ContentLengthCallback callback);
  void ReqestProcessCallback(ProgressCallback callback);
  void RequestCompleteCallback(CompleteCallback callback);
  void RequestReceiveData(ReceiveDataCallback callback);

  // Does nothing without an address or a path; otherwise makes the target's directory and
  // starts an attempt.
  void Start();
  // Drops the callbacks, then stops the transfer (the temporary file stays for a later resume).
  void Stop();

  // What the finished file must be: its size (negative: not checked) and MD5 (empty: not
  // checked). A file that differs is discarded and the download fails.
  void ExpectContent(int64_t size, std::string md5);

  const std::string& RemoteUrl() const { return m_RemoteUrl; }
  const std::string& LocalFilePath() const { return m_LocalFilePath; }
  int64_t FileLoadedLength() const { return m_FileLoadedLength; }
  int64_t FileTotalLength() const { return m_FileTotalLength; }
  // Why the download last reported failure (an HTTP status, a transfer error, a mismatch);
  // empty after a success or while none was reported.
  const std::string& FailureCause() const { return m_FailureCause; }

 protected:
  AbstractDownload(std::string url, std::string path);
  virtual void OnStop() = 0;
  virtual void OnStart() = 0;

  // Empty when `file` (whose MD5 is `md5` when already known) matches the expectation;
  // otherwise what differs.
  std::string CheckContent(const std::string& file, const std::optional<std::string>& md5) const;
  bool ExpectsContent() const { return m_ExpectedSize >= 0 || !m_ExpectedMd5.empty(); }

  void RaiseContentLength(int64_t length);
  void RaiseProgress(float fraction);
  void RaiseComplete(bool isOk);
  void RaiseReceiveData(int64_t length);
  // Removes this download from the table when the table holds it; false otherwise.
  bool RemoveFromTable();
  bool InTable() const;

  std::string m_RemoteUrl;
  std::string m_LocalPath;
  std::string m_FileNameWithoutExt;
  std::string m_LocalFilePath;
  int64_t m_FileLoadedLength = 0;
  int64_t m_FileTotalLength = 0;
  int64_t m_ExpectedSize = -1;
  std::string m_ExpectedMd5;
  std::string m_FailureCause;

  std::vector<ContentLengthCallback> m_OnReceiveContentLength;
  std::vector<ProgressCallback> m_OnProgress;
  std::vector<CompleteCallback> m_OnComplete;
  std::vector<ReceiveDataCallback> m_OnReceiveData;
};
