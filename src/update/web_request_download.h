// The download the update uses: each attempt is an engine web request for the rest of the file
// (a Range from the temporary file's length), its body appended to "<target>.temp" as it arrives
// on the main thread. Network errors are retried five times, each retry resuming; the temporary
// file replaces the target only when the transfer completed and matched what was expected.
#pragma once

#include <memory>
#include <string>

#include "engine/object/routine.h"
#include "engine/web/web_request.h"
#include "update/abstract_download.h"
#include "update/file_hash_job.h"

class WebRequestDownload final : public AbstractDownload {
 public:
  static constexpr const char* m_TempFileExt = ".temp";

  // Limits of every attempt.
  struct Limits {
    double idleTimeout = 10;    // seconds without a byte
    long lowSpeedLimit = 1024;  // bytes per second on average ...
    long lowSpeedTime = 10;     // ... over this many seconds, or the attempt ends and resumes
    int redirectLimit = 3;
    int maxRetries = 5;
    size_t receiveBufferSize = 20480;
  };

  // The running download for `url` (with the warning "请求下载的地址已存在: {0}"), or a new one
  // entered in the table. Not started.
  static std::shared_ptr<AbstractDownload> Load(const std::string& url, const std::string& path);

  WebRequestDownload(std::string url, std::string path);
  ~WebRequestDownload() override;

  Limits limits;
  int32_t m_RetryTime = 0;
  const std::string& TempFilePath() const { return m_TempFilePath; }
  // "<dir>/<file name>.temp" for a target path.
  static std::string TempPathFor(const std::string& target);

 protected:
  void OnStart() override;
  void OnStop() override;

 private:
  class _DownloadHandler;
  // Why an attempt ended besides the request's own result.
  enum class Outcome { None, Restart, AlreadyComplete, Oversize, WriteFailed };

  void OnReceiveResponse(engine::WebRequest& request);
  void OnReceiveContentLength(uint64_t contentLength);
  bool OnReceiveData(std::span<const uint8_t> data);
  void OnComplete(engine::WebRequest& request);
  void Retry(const std::string& why);
  int64_t FileLoadedLengthOnDisk() const;
  void Finish(bool ok, std::string cause = {});
  void CompleteFile();
  void ReplaceTarget(const std::optional<std::string>& md5);
  void RestartFromEmpty(const std::string& why);
  void CloseFile();
  void StartHash();
  static engine::Routine AwaitDigest(std::shared_ptr<WebRequestDownload> self,
                                     std::shared_ptr<kel::update::FileHashJob> job);

  std::string m_TempFilePath;
  int m_FileStream = -1;  // the temporary file, open for appending while a transfer runs
  std::shared_ptr<engine::WebRequest> m_WepRequest;
  std::shared_ptr<engine::AsyncOperation> m_AsyncOperation;
  // The temporary file's MD5, computed in the background as it grows, while an MD5 is expected.
  std::shared_ptr<kel::update::FileHashJob> m_HashJob;
  int64_t m_HashReported = 0;
  bool m_Verifying = false;
  Outcome m_Outcome = Outcome::None;
  bool m_Accepting = false;  // this response's body belongs in the temporary file
  int64_t m_SizeLimit = -1;  // the file may not grow past this
  bool m_Stopped = false;
};
