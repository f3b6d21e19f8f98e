/*
 * Downloads one file into a temporary file beside its target and renames it when complete. OnStart
 * starts the routine Progress, which opens the temporary file, sends the request, settles where
 * the body begins, then reads a block a frame until Finish checks and moves the file. A step that
 * goes wrong ends in Fail, which closes everything and reports the end, so the routine must return
 * at once afterwards. The temporary file outlives a stop or a broken transfer, and its length
 * decides where the next start goes on.
 */
#include "update/http_download.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "engine/base/logger.h"
#include "engine/web/web_request_queue.h"
#include "update/content_range.h"
#include "util/coroutine_task_manager.h"
#include "util/log.h"

namespace fs = std::filesystem;

// One download per url: a repeated call gets the existing one, which keeps the path it was first
// given; the new `path` is not used.
std::shared_ptr<AbstractDownload> HttpDownload::Load(const std::string& url, const std::string& path) {
  auto it = m_DownloadDict.find(url);
  if (it != m_DownloadDict.end()) {
    K4Engine::Log::W("请求下载的地址已存在: {0}", url);
    return it->second;
  }
  auto download = std::make_shared<HttpDownload>(url, path);
  m_DownloadDict[url] = download;
  return download;
}

HttpDownload::HttpDownload(std::string url, std::string path) : AbstractDownload(std::move(url), std::move(path)) {
  m_TempFilePath = m_LocalFilePath + ".temp";
}

HttpDownload::~HttpDownload() { CloseFile(); }

void HttpDownload::OnStart() {
  if (m_Running) return;
  m_Stopped = false;
  // Set before the routine starts, so that a failure in its first steps, which clears the flag, is
  // not overwritten.
  m_Running = true;
  auto self = std::static_pointer_cast<HttpDownload>(shared_from_this());
  m_TaskKey = std::to_string(std::hash<const void*>{}(this)) + "." + "Progress()";
  if (auto* tasks = K4Engine::CoroutineTaskManager::Instance()) tasks->NewTask(m_TaskKey, Progress(self));
}

void HttpDownload::OnStop() {
  m_Stopped = true;
  if (!m_TaskKey.empty() && K4Engine::CoroutineTaskManager::IsValid() &&
      K4Engine::CoroutineTaskManager::taskDict.count(m_TaskKey)) {
    K4Engine::CoroutineTaskManager::Instance()->Stop(m_TaskKey);
  }
  // The routine is stopped before the response and the file it uses are taken away. The temporary
  // file stays, to be resumed by a later start.
  m_Response.reset();
  CloseFile();
  m_Running = false;
}

void HttpDownload::CloseFile() {
  if (m_FileStream) {
    std::fclose(m_FileStream);
    m_FileStream = nullptr;
  }
}

// Returns false in every case, so a step can fail and return in one statement. The state is
// settled before RaiseComplete, so whatever that calls finds the file closed, Running() false and
// the cause set.
bool HttpDownload::Fail(const std::string& message) {
  K4Engine::Log::E(message);
  m_Response.reset();
  CloseFile();
  m_Running = false;
  m_FailureCause = message;
  RaiseComplete(false);
  return false;
}

// A temporary file that exists is resumed: `held` is its length, asked for as a Range.
bool HttpDownload::OpenTempFile(int64_t& held) {
  std::error_code ec;
  const bool resume = fs::exists(m_TempFilePath, ec);
  m_FileStream = std::fopen(m_TempFilePath.c_str(), resume ? "ab" : "wb");
  if (!m_FileStream) return Fail(m_RemoteUrl + ": cannot write '" + m_TempFilePath + "'");
  held = resume ? static_cast<int64_t>(fs::file_size(m_TempFilePath, ec)) : 0;
  return true;
}

// Waits (up to kTimeout) for the response headers.
bool HttpDownload::SendRequest(int64_t held) {
  engine::HttpStream::Options options;
  options.timeout = kTimeout;
  options.useProxy = false;
  options.keepAlive = false;
  options.caFile = engine::WebRequestQueue::instance().ca_file();
  if (held > 0) options.headers.emplace_back("Range", "bytes=" + std::to_string(held) + "-");
  m_Response = std::make_unique<engine::HttpStream>();
  if (!m_Response->Open(m_RemoteUrl, options)) return Fail(m_RemoteUrl + ": " + m_Response->error());
  return true;
}

// `total` is -1 when the answer does not say its length.
bool HttpDownload::AnnounceTotal(int64_t total) {
  m_FileTotalLength = total;
  // An unknown length of -1 passes here, as does any length when m_ExpectedSize is below 0.
  if (m_ExpectedSize >= 0 && m_FileTotalLength > m_ExpectedSize) {
    return Fail(m_RemoteUrl + ": the answer is longer than the file's " + std::to_string(m_ExpectedSize) + " bytes");
  }
  RaiseContentLength(m_FileTotalLength);
  return true;
}

bool HttpDownload::WantsMore() const {
  return !m_Stopped && (m_FileTotalLength < 0 || m_FileLoadedLength < m_FileTotalLength);
}

int64_t HttpDownload::ReceiveBlock(std::vector<uint8_t>& block) {
  const int64_t n = m_Response->Read(block);
  if (n < 0) {
    Fail(m_RemoteUrl + ": " + m_Response->error());
    return -1;
  }
  if (n == 0) return 0;
  if (std::fwrite(block.data(), 1, static_cast<size_t>(n), m_FileStream) != static_cast<size_t>(n)) {
    Fail(m_RemoteUrl + ": cannot write '" + m_TempFilePath + "'");
    return -1;
  }
  m_FileLoadedLength += n;
  ReportReceived(n);
  return n;
}

void HttpDownload::ReportReceived(int64_t n) {
  // No fraction can be given without a length; 2048 of 8192 bytes give 0.25.
  if (m_FileTotalLength > 0) {
    RaiseProgress(
        std::clamp(static_cast<float>(m_FileLoadedLength) / static_cast<float>(m_FileTotalLength), 0.0f, 1.0f));
  }
  RaiseReceiveData(n);
}

// The whole body arrived and, when the version entry says what it holds, the file matches it.
bool HttpDownload::VerifyTempFile() {
  if (m_FileTotalLength >= 0 && m_FileLoadedLength < m_FileTotalLength) {
    // The connection ended early: the temporary file stays for a later resume.
    return Fail(m_RemoteUrl + ": the transfer ended after " + std::to_string(m_FileLoadedLength) + " of " +
                std::to_string(m_FileTotalLength) + " bytes");
  }
  if (ExpectsContent()) {
    const std::string mismatch = CheckContent(m_TempFilePath, std::nullopt);
    if (!mismatch.empty()) {
      std::error_code ec;
      // Kept, the wrong file would be taken as a beginning by the next start and appended to.
      fs::remove(m_TempFilePath, ec);
      return Fail(m_RemoteUrl + ": the downloaded file does not match its version entry (" + mismatch + ")");
    }
  }
  return true;
}

// Moves the verified temporary file to its place and completes.
void HttpDownload::Finish() {
  if (!VerifyTempFile()) return;
  std::error_code ec;
  fs::rename(m_TempFilePath, m_LocalFilePath, ec);
  if (ec) {
    Fail(m_RemoteUrl + ": cannot move the temporary file to '" + m_LocalFilePath + "': " + ec.message());
    return;
  }
  m_Running = false;
  RaiseComplete(true);
}

engine::Routine HttpDownload::Progress(std::shared_ptr<HttpDownload> self) {
  engine::log().info("m_RemoteUrl: " + self->m_RemoteUrl);
  int64_t held = 0;
  if (!self->OpenTempFile(held)) co_return;
  if (!self->SendRequest(held)) co_return;
  engine::HttpStream& response = *self->m_Response;
  const long status = response.statusCode();
  if (status < 200 || status >= 300) {
    self->Fail(self->m_RemoteUrl + ": HTTP " + std::to_string(status));
    co_return;
  }
  if (held > 0) {
    const std::string header = response.header("Content-Range");
    const auto range = kel::update::ParseContentRange(header);
    // Three answers are told apart. For held = 5000, a 206 whose range starts at 5000 is appended;
    // a 206 from 0, or another success status such as 200, restarts the file; a 206 from
    // elsewhere, or without a readable range, fails, since appending it would corrupt the file.
    if (status != 206 || !range || range->first != held) {
      if (status == 206 && (!range || range->first != 0)) {
        self->Fail(self->m_RemoteUrl + ": the answer's Content-Range '" + header +
                   "' does not continue the temporary file");
        co_return;
      }
      // The body starts at the beginning of the file: the temporary file starts again with it.
      std::fclose(self->m_FileStream);
      self->m_FileStream = std::fopen(self->m_TempFilePath.c_str(), "wb");
      held = 0;
    }
  }
  self->m_FileLoadedLength = held;
  const int64_t announced = response.contentLength();
  // The announced length covers this answer's body only: 3000 announced after 5000 held make a
  // total of 8000.
  if (!self->AnnounceTotal(announced >= 0 ? announced + held : -1)) co_return;

  std::vector<uint8_t> block(kBlockSize);
  while (self->WantsMore()) {
    const int64_t n = self->ReceiveBlock(block);
    // Fail has already released the response, so `response` must not be touched again.
    if (n < 0) co_return;
    if (n == 0) break;
    co_yield engine::NextFrame{};
  }
  self->m_Response.reset();
  // Closing writes out what stdio still buffers, so the check that follows sees the whole file.
  self->CloseFile();
  // A stopped download may hold only part of its body, so it is neither checked nor moved.
  if (self->m_Stopped) co_return;
  self->Finish();
}
