/*
 * Downloads a file over HTTP into a temporary file, resuming from what is already on disk, and
 * renames it onto the target at the end. OnStart sends a ranged request; the handler's events then
 * decide whether the body is accepted, append it, and leave their verdict in m_Outcome. OnComplete
 * reads that verdict and retries, fails, or goes on to CompleteFile and ReplaceTarget.
 * m_FileLoadedLength stands for the temporary file's length, and the Range header, the size limit
 * and the background digest all build on it. Finish reports the result, while OnStop itself raises
 * no report.
 */
#include "update/web_request_download.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <thread>

#include "engine/base/logger.h"
#include "engine/object/runtime.h"
#include "update/attempt_report.h"
#include "update/content_range.h"
#include "util/coroutine_ex.h"
#include "util/format.h"
#include "util/log.h"

namespace fs = std::filesystem;

// Forwards the request's events to the download, which it does not keep alive.
class WebRequestDownload::_DownloadHandler final : public engine::DownloadHandler {
 public:
  explicit _DownloadHandler(std::weak_ptr<WebRequestDownload> owner) : owner_(std::move(owner)) {}
  void ReceiveResponse(engine::WebRequest& request) override {
    if (auto o = owner_.lock()) o->OnReceiveResponse(request);
  }
  void ReceiveContentLength(uint64_t contentLength) override {
    if (auto o = owner_.lock()) o->OnReceiveContentLength(contentLength);
  }
  bool ReceiveData(std::span<const uint8_t> data) override {
    if (data.empty()) return false;  // a block of nothing is refused
    auto o = owner_.lock();
    return o && o->OnReceiveData(data);
  }
  std::string refusalReason() const override { return "the download stopped the transfer"; }

 private:
  std::weak_ptr<WebRequestDownload> owner_;
};

std::shared_ptr<AbstractDownload> WebRequestDownload::Load(const std::string& url, const std::string& path) {
  // The url alone is the key: when it is already listed, the path passed here is not used and the
  // listed download keeps its own.
  auto it = m_DownloadDict.find(url);
  if (it != m_DownloadDict.end()) {
    K4Engine::Log::W("请求下载的地址已存在: {0}", url);
    return it->second;
  }
  auto download = std::make_shared<WebRequestDownload>(url, path);
  m_DownloadDict[url] = download;
  return download;
}

WebRequestDownload::WebRequestDownload(std::string url, std::string path)
    : AbstractDownload(std::move(url), std::move(path)) {
  m_TempFilePath = TempPathFor(m_LocalFilePath);
}

WebRequestDownload::~WebRequestDownload() {
  m_Stopped = true;
  CloseFile();
  if (m_HashJob) m_HashJob->Cancel();
  if (m_WepRequest) m_WepRequest->Abort();
}

// The temporary file sits in the target's own directory because rename cannot move a file across
// file systems.
std::string WebRequestDownload::TempPathFor(const std::string& target) {
  // The whole file name is kept: "a.bytes" and "a.txt" in one directory get separate files.
  const fs::path p(target);
  return (p.parent_path() / (p.filename().string() + m_TempFileExt)).generic_string();
}

void WebRequestDownload::OnStart() {
  if (m_WepRequest || m_Verifying) return;  // an attempt is running
  m_Stopped = false;
  m_Outcome = Outcome::None;
  m_Accepting = false;
  m_TempFilePath = TempPathFor(m_LocalFilePath);

  // The temporary file is made by the first byte of a body that belongs in it, so an error
  // status leaves no empty file behind.
  std::error_code ec;
  const auto held = fs::file_size(m_TempFilePath, ec);
  m_FileLoadedLength = ec ? 0 : static_cast<int64_t>(held);
  if (m_ExpectedSize >= 0 && m_FileLoadedLength > m_ExpectedSize) {
    RestartFromEmpty("the temporary file is longer than the file");
  }
  StartHash();

  auto request = engine::WebRequest::Get(m_RemoteUrl);
  request->set_chunked_transfer(true);
  request->set_redirect_limit(limits.redirectLimit);
  request->set_idle_timeout(limits.idleTimeout);
  request->set_low_speed_limit(limits.lowSpeedLimit, limits.lowSpeedTime);
  request->set_receive_buffer_size(limits.receiveBufferSize);
  request->SetRequestHeader("Range", "bytes=" + std::to_string(m_FileLoadedLength) + "-");
  auto self = std::static_pointer_cast<WebRequestDownload>(shared_from_this());
  request->set_download_handler(std::make_shared<_DownloadHandler>(self));
  // The request keeps this callback and the download keeps the request, so a strong pointer here
  // would make them hold each other.
  std::weak_ptr<WebRequestDownload> weak = self;
  // Set before sending, because the event methods ignore a request that is not m_WepRequest.
  m_WepRequest = request;
  request->on_completed([weak](engine::AsyncOperation& op) {
    if (auto o = weak.lock()) o->OnComplete(static_cast<engine::WebRequest&>(op));
  });
  m_AsyncOperation = request->SendWebRequest();
}

// The background MD5 follows the temporary file from its first byte, also across attempts.
void WebRequestDownload::StartHash() {
  if (m_ExpectedMd5.empty()) return;
  if (!m_HashJob)
    m_HashJob = kel::update::FileHashJob::Start(m_TempFilePath, m_FileLoadedLength);
  else
    m_HashJob->Advance(m_FileLoadedLength);
  m_HashReported = m_FileLoadedLength;
}

// Keeps the length, the file and the digest in step: all three go back to zero together. A digest
// begun over the discarded bytes is of no use, so a new job replaces it.
void WebRequestDownload::RestartFromEmpty(const std::string& why) {
  CloseFile();
  K4Engine::Log::W("{0}: {1}, starting again from the beginning", m_RemoteUrl, why);
  const int fd = ::open(m_TempFilePath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd >= 0) ::close(fd);
  m_FileLoadedLength = 0;
  if (m_HashJob) m_HashJob->Cancel();
  m_HashJob.reset();
  StartHash();
}

void WebRequestDownload::OnReceiveResponse(engine::WebRequest& request) {
  if (m_Stopped || &request != m_WepRequest.get()) return;
  const long status = request.responseCode();
  const int64_t asked = m_FileLoadedLength;
  m_Accepting = false;
  if (status == 206) {
    auto range = kel::update::ParseContentRange(request.GetResponseHeader("Content-Range"));
    // With 500 bytes held, "bytes 500-999/1000" is appended. "bytes 0-999/1000" empties the file
    // and is then accepted, while "bytes 200-999/1000" empties it and leads to a new attempt.
    if (!range || range->first != asked) {
      // The body does not continue the temporary file. From 0 it can replace it; from
      // anywhere else it is of no use.
      RestartFromEmpty("the answer's Content-Range '" + request.GetResponseHeader("Content-Range") +
                       "' does not start at " + std::to_string(asked));
      if (!range || range->first != 0) {
        m_Outcome = Outcome::Restart;
        return;
      }
    }
    m_SizeLimit = m_ExpectedSize >= 0 ? m_ExpectedSize : (range ? range->total : -1);
    m_Accepting = true;
  } else if (status >= 200 && status < 300) {
    if (asked > 0) RestartFromEmpty("the server answered the range with the whole file");
    m_SizeLimit = m_ExpectedSize;
    m_Accepting = true;
  } else if (status == 416 && asked > 0) {
    // Nothing left to send: the temporary file may already hold the whole file.
    auto range = kel::update::ParseContentRange(request.GetResponseHeader("Content-Range"));
    // With 1000 bytes held, a total of 1000 means the file is complete; a total of 800 means the
    // held bytes are not this file, so they are dropped. A 416 to a request from 0 is treated as
    // an error status.
    const int64_t total = range && range->total >= 0 ? range->total : m_ExpectedSize;
    if (total == asked) {
      m_Outcome = Outcome::AlreadyComplete;
    } else {
      RestartFromEmpty("the server cannot continue the temporary file");
      m_Outcome = Outcome::Restart;
    }
  }
}

void WebRequestDownload::OnReceiveContentLength(uint64_t contentLength) {
  if (m_Stopped || !m_Accepting) return;
  m_FileTotalLength = static_cast<int64_t>(contentLength);
  // The announced length covers this response only: 500 bytes held and 500 announced give a limit
  // of 1000.
  if (m_SizeLimit < 0) m_SizeLimit = m_FileLoadedLength + m_FileTotalLength;
  RaiseContentLength(m_FileTotalLength);
}

bool WebRequestDownload::OnReceiveData(std::span<const uint8_t> data) {
  if (m_Stopped) return false;
  // Returning true for an error body lets the request run to its end, so OnComplete can report the
  // status. After Restart or AlreadyComplete the body is refused instead.
  if (!m_Accepting) return m_Outcome == Outcome::None;  // an error page is read and dropped
  const auto n = static_cast<int64_t>(data.size());
  // Counted here: the transfer itself has no working cap once it is under way.
  if (m_SizeLimit >= 0 && m_FileLoadedLength + n > m_SizeLimit) {
    // A block that would cross the limit is refused whole: at 900 of 1000 bytes, 100 more pass and
    // 101 do not.
    m_Outcome = Outcome::Oversize;
    return false;
  }
  if (m_FileStream < 0) {
    m_FileStream = ::open(m_TempFilePath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (m_FileStream < 0) {
      m_Outcome = Outcome::WriteFailed;
      return false;
    }
  }
  // Straight from the receive buffer to the file: no copy of the body is kept.
  size_t written = 0;
  while (written < data.size()) {
    // write may take only part of the block, so the loop goes on from there; an interrupted call
    // is repeated, and a result of 0 counts as a failure rather than looping forever.
    const ssize_t w = ::write(m_FileStream, data.data() + written, data.size() - written);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      m_Outcome = Outcome::WriteFailed;
      return false;
    }
    written += static_cast<size_t>(w);
  }
  m_FileLoadedLength += n;
  // Advancing in steps of 262144 bytes spares the job a call for each block: with blocks of 20480
  // bytes it is told at every thirteenth, after 266240. The call to Finish in CompleteFile covers
  // the remainder.
  if (m_HashJob && m_FileLoadedLength - m_HashReported >= 256 * 1024) {
    m_HashJob->Advance(m_FileLoadedLength);
    m_HashReported = m_FileLoadedLength;
  }
  RaiseProgress(m_FileTotalLength > 0 ? static_cast<float>(m_FileLoadedLength) / static_cast<float>(m_FileTotalLength)
                                      : 0.0f);
  RaiseReceiveData(n);
  return true;
}

void WebRequestDownload::CloseFile() {
  if (m_FileStream >= 0) {
    ::close(m_FileStream);
    m_FileStream = -1;
  }
}

void WebRequestDownload::OnComplete(engine::WebRequest& request) {
  if (m_Stopped || &request != m_WepRequest.get()) return;
  auto self = shared_from_this();  // the table may drop its hold below
  // Cleared before a retry, because OnStart returns at once while m_WepRequest is set.
  m_WepRequest.reset();
  m_AsyncOperation.reset();
  CloseFile();
  // The verdict is looked at before the request's own result, so a transfer this class refused is
  // not mistaken for a network error.
  switch (m_Outcome) {
    case Outcome::AlreadyComplete: CompleteFile(); return;
    case Outcome::Restart: Retry("the answer did not continue the temporary file"); return;
    case Outcome::Oversize: {
      const std::string cause = kel::util::Format("the body grew past the announced {0} bytes", m_SizeLimit);
      engine::log().error(kel::util::Format("{0}: {1}; the download is discarded", m_RemoteUrl, cause));
      std::error_code ec;
      fs::remove(m_TempFilePath, ec);
      Finish(false, cause);
      return;
    }
    case Outcome::WriteFailed:
      K4Engine::Log::E("{0}: cannot write '{1}'", m_RemoteUrl, m_TempFilePath);
      Finish(false, "cannot write '" + m_TempFilePath + "'");
      return;
    case Outcome::None: break;
  }
  if (request.isNetworkError()) {
    Retry(kel::update::FailureCause(request));
    return;
  }
  if (!m_Accepting) {
    // An error status (or another answer without the file): the target stays as it was.
    const std::string cause = request.isHttpError() || request.error().empty()
                                  ? "HTTP " + std::to_string(request.responseCode()) +
                                        (request.error().empty() ? "" : " (" + request.error() + ")")
                                  : request.error();
    kel::update::ReportFailedAttempt("download", m_RemoteUrl, m_RetryTime + 1, limits.maxRetries + 1, cause,
                                     "an error status is not retried");
    Finish(false, cause);
    return;
  }
  CompleteFile();
}

// Restarts and network errors share one count, which also bounds a server that keeps sending the
// wrong range. With maxRetries at 5 there are 6 attempts: the sixth failure finds m_RetryTime at 5
// and finishes.
void WebRequestDownload::Retry(const std::string& why) {
  const int attempt = m_RetryTime + 1;
  const int total = limits.maxRetries + 1;
  if (m_RetryTime >= limits.maxRetries) {
    kel::update::ReportFailedAttempt("download", m_RemoteUrl, attempt, total, why, "no attempt left");
    engine::log().error(kel::util::Format("{0} 下载彻底失败了", m_RemoteUrl));
    Finish(false, why);
    return;
  }
  ++m_RetryTime;
  kel::update::ReportFailedAttempt("download", m_RemoteUrl, attempt, total, why,
                                   kel::util::Format("resuming from byte {0}", FileLoadedLengthOnDisk()));
  engine::log().error(kel::util::Format("{0} => {1}, 开始重试, 当前重试次数: {2}", m_RemoteUrl, why, m_RetryTime));
  Start();
}

int64_t WebRequestDownload::FileLoadedLengthOnDisk() const {
  std::error_code ec;
  const auto held = fs::file_size(m_TempFilePath, ec);
  return ec ? 0 : static_cast<int64_t>(held);
}

void WebRequestDownload::CompleteFile() {
  std::error_code ec;
  // m_Accepting keeps this to a body that was accepted and turned out empty; after
  // AlreadyComplete, a missing temporary file is a failure.
  if (!fs::exists(m_TempFilePath, ec) && m_FileLoadedLength == 0 && m_Accepting) {
    // An empty body wrote nothing: the file it completes is empty.
    const int fd = ::open(m_TempFilePath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd >= 0) ::close(fd);
  }
  if (!fs::exists(m_TempFilePath, ec)) {
    Finish(false, "the temporary file '" + m_TempFilePath + "' vanished");
    return;
  }
  if (!m_HashJob) {
    ReplaceTarget(std::nullopt);
    return;
  }
  // The digest comes from the background worker once it has caught up with the last bytes.
  auto job = m_HashJob;
  // m_HashJob is given up here, so OnStop no longer cancels the job; m_Verifying keeps OnStart
  // from beginning another attempt until the digest is in.
  m_HashJob.reset();
  job->Finish(m_FileLoadedLength);
  auto self = std::static_pointer_cast<WebRequestDownload>(shared_from_this());
  m_Verifying = true;
  if (engine::Runtime::current()) {
    K4Engine::CoroutineEx::Start(AwaitDigest(self, job));
  } else {
    while (!job->Done()) std::this_thread::yield();  // no frames to wait in
    m_Verifying = false;
    ReplaceTarget(job->Digest());
  }
}

// Owns the download and the job while it waits, so both outlive the table's hold. A stop during
// the wait leaves the target and the temporary file as they are.
engine::Routine WebRequestDownload::AwaitDigest(std::shared_ptr<WebRequestDownload> self,
                                                std::shared_ptr<kel::update::FileHashJob> job) {
  while (!job->Done()) co_yield engine::NextFrame{};
  self->m_Verifying = false;
  if (self->m_Stopped) co_return;
  self->ReplaceTarget(job->Digest());
}

void WebRequestDownload::ReplaceTarget(const std::optional<std::string>& md5) {
  std::error_code ec;
  if (ExpectsContent()) {
    const std::string mismatch = CheckContent(m_TempFilePath, md5);
    if (!mismatch.empty()) {
      K4Engine::Log::E("{0}: the downloaded file does not match its version entry ({1}); it is discarded", m_RemoteUrl,
                       mismatch);
      // Left in place, a wrong file of full length could be answered with 416 at the next start
      // and fail the same check again.
      fs::remove(m_TempFilePath, ec);
      Finish(false, "the file does not match its version entry (" + mismatch + ")");
      return;
    }
  }
  // One rename replaces the target: it is never missing or half-written.
  fs::rename(m_TempFilePath, m_LocalFilePath, ec);
  if (ec) {
    K4Engine::Log::E("{0}: cannot move '{1}' to '{2}': {3}", m_RemoteUrl, m_TempFilePath, m_LocalFilePath,
                     ec.message());
    Finish(false, "cannot move the file into place: " + ec.message());
    return;
  }
  Finish(true);
}

void WebRequestDownload::Finish(bool ok, std::string cause) {
  // Holds the object through RaiseComplete, as leaving the table may drop the last owner. Leaving
  // comes first, so a listener that calls Load with the same url gets a new download.
  auto self = shared_from_this();
  m_FailureCause = ok ? std::string() : std::move(cause);
  RemoveFromTable();
  RaiseComplete(ok);
}

void WebRequestDownload::OnStop() {
  auto self = shared_from_this();
  if (!RemoveFromTable()) {
    K4Engine::Log::E("请求停止的下载任务不存在: {0}", m_RemoteUrl);
    return;
  }
  // Set before Abort, and m_WepRequest is emptied first as well, so a completion raised by the
  // abort is ignored. The temporary file is kept for a later resume.
  m_Stopped = true;
  CloseFile();
  if (m_HashJob) m_HashJob->Cancel();
  m_HashJob.reset();
  if (auto request = std::exchange(m_WepRequest, nullptr)) request->Abort();
  m_AsyncOperation.reset();
}
