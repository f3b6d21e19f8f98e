#include "update/http_download.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "engine/base/log.h"
#include "update/content_range.h"
#include "util/coroutine_task_manager.h"
#include "util/log.h"

namespace fs = std::filesystem;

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

bool HttpDownload::Fail(const std::string& message) {
  K4Engine::Log::E(message);
  m_Response.reset();
  CloseFile();
  m_Running = false;
  RaiseComplete(false);
  return false;
}

engine::Routine HttpDownload::Progress(std::shared_ptr<HttpDownload> self) {
  engine::log().info("m_RemoteUrl: " + self->m_RemoteUrl);
  std::error_code ec;
  const bool resume = fs::exists(self->m_TempFilePath, ec);
  self->m_FileStream = std::fopen(self->m_TempFilePath.c_str(), resume ? "ab" : "wb");
  if (!self->m_FileStream) {
    self->Fail(self->m_RemoteUrl + ": cannot write '" + self->m_TempFilePath + "'");
    co_return;
  }
  int64_t held = resume ? static_cast<int64_t>(fs::file_size(self->m_TempFilePath, ec)) : 0;

  engine::HttpStream::Options options;
  options.timeout = kTimeout;
  options.useProxy = false;
  options.keepAlive = false;
  if (held > 0) options.headers.emplace_back("Range", "bytes=" + std::to_string(held) + "-");
  self->m_Response = std::make_unique<engine::HttpStream>();
  engine::HttpStream& response = *self->m_Response;
  if (!response.Open(self->m_RemoteUrl, options)) {
    self->Fail(self->m_RemoteUrl + ": " + response.error());
    co_return;
  }
  const long status = response.statusCode();
  if (status < 200 || status >= 300) {
    self->Fail(self->m_RemoteUrl + ": HTTP " + std::to_string(status));
    co_return;
  }
  if (held > 0) {
    const std::string header = response.header("Content-Range");
    const auto range = ParseContentRange(header);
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
  self->m_FileTotalLength = announced >= 0 ? announced + held : -1;
  if (self->m_ExpectedSize >= 0 && self->m_FileTotalLength > self->m_ExpectedSize) {
    self->Fail(self->m_RemoteUrl + ": the answer is longer than the file's " + std::to_string(self->m_ExpectedSize) +
               " bytes");
    co_return;
  }
  self->RaiseContentLength(self->m_FileTotalLength);

  std::vector<uint8_t> block(kBlockSize);
  while (!self->m_Stopped && (self->m_FileTotalLength < 0 || self->m_FileLoadedLength < self->m_FileTotalLength)) {
    const int64_t n = response.Read(block);
    if (n < 0) {
      self->Fail(self->m_RemoteUrl + ": " + response.error());
      co_return;
    }
    if (n == 0) break;
    if (std::fwrite(block.data(), 1, static_cast<size_t>(n), self->m_FileStream) != static_cast<size_t>(n)) {
      self->Fail(self->m_RemoteUrl + ": cannot write '" + self->m_TempFilePath + "'");
      co_return;
    }
    self->m_FileLoadedLength += n;
    if (self->m_FileTotalLength > 0) {
      self->RaiseProgress(std::clamp(
          static_cast<float>(self->m_FileLoadedLength) / static_cast<float>(self->m_FileTotalLength), 0.0f, 1.0f));
    }
    self->RaiseReceiveData(n);
    co_yield engine::NextFrame{};
  }
  self->m_Response.reset();
  self->CloseFile();
  if (self->m_Stopped) co_return;
  if (self->m_FileTotalLength >= 0 && self->m_FileLoadedLength < self->m_FileTotalLength) {
    // The connection ended early: the temporary file stays for a later resume.
    self->Fail(self->m_RemoteUrl + ": the transfer ended after " + std::to_string(self->m_FileLoadedLength) + " of " +
               std::to_string(self->m_FileTotalLength) + " bytes");
    co_return;
  }
  if (self->ExpectsContent()) {
    const std::string mismatch = self->CheckContent(self->m_TempFilePath, std::nullopt);
    if (!mismatch.empty()) {
      fs::remove(self->m_TempFilePath, ec);
      self->Fail(self->m_RemoteUrl + ": the downloaded file does not match its version entry (" + mismatch + ")");
      co_return;
    }
  }
  fs::rename(self->m_TempFilePath, self->m_LocalFilePath, ec);
  if (ec) {
    self->Fail(self->m_RemoteUrl + ": cannot move the temporary file to '" + self->m_LocalFilePath +
               "': " + ec.message());
    co_return;
  }
  self->m_Running = false;
  self->RaiseComplete(true);
}
