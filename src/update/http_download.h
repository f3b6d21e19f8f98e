// A second download on the blocking HTTP client: the response headers are waited for on the main
// thread (up to 3 seconds), then one block of at most 20480 bytes is read per frame. No retries.
// The host's update uses WebRequestDownload; this one is kept for scripts and tools.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/object/routine.h"
#include "engine/web/web_request_stream.h"
#include "update/abstract_download.h"

class HttpDownload final : public AbstractDownload {
 public:
  static constexpr int MAX_CONNECT_COUNT = 48;
  static constexpr size_t kBlockSize = 20480;
  static constexpr double kTimeout = 3.0;  // seconds

  // The download for `url` in the table (with the warning "请求下载的地址已存在: {0}"), or a new
  // one entered in it. Not started. Downloads stay in the table when they end.
  static std::shared_ptr<AbstractDownload> Load(const std::string& url, const std::string& path);

  HttpDownload(std::string url, std::string path);
  ~HttpDownload() override;

  const std::string& TempFilePath() const { return m_TempFilePath; }
  bool Running() const { return m_Running; }

 protected:
  void OnStart() override;
  void OnStop() override;

 private:
  static engine::Routine Progress(std::shared_ptr<HttpDownload> self);
  // The steps of Progress; a false return means the step has failed the download.
  bool OpenTempFile(int64_t& held);
  bool SendRequest(int64_t held);
  bool AnnounceTotal(int64_t total);
  bool WantsMore() const;
  // Reads one block into the temporary file: its size, 0 at the end of the body, -1 on failure.
  int64_t ReceiveBlock(std::vector<uint8_t>& block);
  void ReportReceived(int64_t n);
  bool VerifyTempFile();
  void Finish();
  bool Fail(const std::string& message);
  void CloseFile();

  std::string m_TempFilePath;
  std::FILE* m_FileStream = nullptr;
  std::unique_ptr<engine::HttpStream> m_Response;
  std::string m_TaskKey;  // the routine's name in the CoroutineTaskManager
  bool m_Stopped = false;
  bool m_Running = false;
};
