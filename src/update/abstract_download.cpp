/*
 * Holds what the resumable downloads share: callback lists, start and stop, the content check and
 * the table lookup. Derived classes do the transfer in OnStart and OnStop and report through the
 * Raise methods.
 */
#include "update/abstract_download.h"

#include <filesystem>

#include "engine/base/strings.h"
#include "update/file_utility.h"

namespace fs = std::filesystem;

AbstractDownload::AbstractDownload(std::string url, std::string path)
    : m_RemoteUrl(std::move(url)), m_LocalPath(std::move(path)) {
  // Drops the directory part and the last extension only: "a/data.tar.gz" gives "data.tar".
  m_FileNameWithoutExt = fs::path(m_RemoteUrl).stem().string();
  m_LocalFilePath = m_LocalPath;
}

void AbstractDownload::ReqestContentLengthCallback(ContentLengthCallback callback) {
  // Empty callbacks are refused here because calling an empty std::function throws.
  if (callback) m_OnReceiveContentLength.push_back(std::move(callback));
}
void AbstractDownload::ReqestProcessCallback(ProgressCallback callback) {
  if (callback) m_OnProgress.push_back(std::move(callback));
}
void AbstractDownload::RequestCompleteCallback(CompleteCallback callback) {
  if (callback) m_OnComplete.push_back(std::move(callback));
}
void AbstractDownload::RequestReceiveData(ReceiveDataCallback callback) {
  if (callback) m_OnReceiveData.push_back(std::move(callback));
}

void AbstractDownload::Start() {
  if (m_RemoteUrl.empty() || m_LocalPath.empty()) return;
  K4Engine::FileUtility::CreateDirectory(m_LocalFilePath);
  OnStart();
}

void AbstractDownload::Stop() {
  // Cleared before OnStop, so nothing raised while stopping reaches a caller. A Raise already in
  // progress still finishes its own copy of the list.
  m_OnReceiveContentLength.clear();
  m_OnProgress.clear();
  m_OnComplete.clear();
  m_OnReceiveData.clear();
  OnStop();
}

void AbstractDownload::ExpectContent(int64_t size, std::string md5) {
  m_ExpectedSize = size;
  // CheckContent compares the text exactly, so "AB12" is stored as "ab12"; an MD5 handed to
  // CheckContent has to be lower case too.
  engine::ascii_lower_in_place(md5);
  m_ExpectedMd5 = std::move(md5);
}

std::string AbstractDownload::CheckContent(const std::string& file, const std::optional<std::string>& md5) const {
  std::error_code ec;
  const auto size = fs::file_size(file, ec);
  if (ec) return "the file cannot be read";
  // The size is compared first because it spares hashing a file of the wrong length. An expected
  // size of 0 is a real check for an empty file; only a negative one turns it off.
  if (m_ExpectedSize >= 0 && static_cast<int64_t>(size) != m_ExpectedSize) {
    return "size " + std::to_string(size) + ", expected " + std::to_string(m_ExpectedSize);
  }
  if (!m_ExpectedMd5.empty()) {
    // An MD5 the caller already knows saves reading the whole file again; if none can be computed,
    // the check fails with "(none)".
    std::optional<std::string> actual = md5;
    if (!actual) actual = K4Engine::FileUtility::GetFileMD5(file);
    if (!actual || *actual != m_ExpectedMd5) {
      return "MD5 " + actual.value_or("(none)") + ", expected " + m_ExpectedMd5;
    }
  }
  return {};
}

// Callbacks run on copies: a callback may add callbacks or stop the download.
void AbstractDownload::RaiseContentLength(int64_t length) {
  auto list = m_OnReceiveContentLength;
  for (auto& cb : list) cb(length);
}
void AbstractDownload::RaiseProgress(float fraction) {
  auto list = m_OnProgress;
  for (auto& cb : list) cb(fraction);
}
void AbstractDownload::RaiseComplete(bool isOk) {
  auto list = m_OnComplete;
  // Copied like the list, so the loop uses no member even if a callback releases the last
  // reference to this download.
  const std::string url = m_RemoteUrl;
  for (auto& cb : list) cb(isOk, url);
}
void AbstractDownload::RaiseReceiveData(int64_t length) {
  auto list = m_OnReceiveData;
  for (auto& cb : list) cb(length);
}

bool AbstractDownload::InTable() const {
  auto it = m_DownloadDict.find(m_RemoteUrl);
  // Compares the object as well as the address, so a download cannot take out another one
  // registered under the same address.
  return it != m_DownloadDict.end() && it->second.get() == this;
}

bool AbstractDownload::RemoveFromTable() {
  if (!InTable()) return false;
  // This may drop the last shared pointer to this object; a caller that goes on using the download
  // needs to hold its own.
  m_DownloadDict.erase(m_RemoteUrl);
  return true;
}
