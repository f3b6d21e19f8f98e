/*
 * Serves regular files below a root folder from a background thread. The constructor binds the
 * port before it starts that thread, so port() holds the real port once construction succeeds.
 * Requests reach Handle, which turns the path into a file, narrows it to the asked range, uses up
 * a cut if a rule applies, and leaves httplib a provider that reads the body block by block.
 * Requests share the cut table, which is changed under cutsMutex_, while stopped_ also breaks off
 * transfers still running.
 */
#include "content_service.h"

#include <httplib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "update/relative_path_guard.h"

namespace kel::demo {
namespace {

// Both ends are inclusive, as in the HTTP header: "bytes=0-99" means 100 bytes.
struct ByteRange {
  std::int64_t first = 0;
  std::int64_t last = -1;  // -1: to the end
};

// "bytes=FIRST-" or "bytes=FIRST-LAST"; nullopt for anything else (answered as a whole file, as
// HTTP allows for a Range header a server does not take).
std::optional<ByteRange> ParseRange(const std::string& header) {
  const std::string prefix = "bytes=";
  if (header.rfind(prefix, 0) != 0) return std::nullopt;
  const std::string ranges = header.substr(prefix.size());
  const auto dash = ranges.find('-');
  // A leading dash is the suffix form ("bytes=-500") and a comma means several ranges; both fall
  // back to the whole file.
  if (dash == std::string::npos || dash == 0 || ranges.find(',') != std::string::npos) return std::nullopt;
  auto number = [](const std::string& s) -> std::optional<std::int64_t> {
    // Any 18-digit number fits in 64 bits, so stoll cannot overflow and throw; the digit check
    // also turns away signs and spaces.
    if (s.empty() || s.size() > 18 || s.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    return std::stoll(s);
  };
  const auto first = number(ranges.substr(0, dash));
  if (!first) return std::nullopt;
  ByteRange r{*first, -1};
  if (dash + 1 < ranges.size()) {
    const auto last = number(ranges.substr(dash + 1));
    if (!last || *last < *first) return std::nullopt;
    r.last = *last;
  }
  return r;
}

}  // namespace

ContentService::ContentService(const std::string& root, const std::string& host, int port,
                               std::map<std::string, CutRule> cuts, ServerLog& log)
    : root_(root), log_(log), server_(std::make_unique<httplib::Server>()), cuts_(std::move(cuts)) {
  if (!std::filesystem::is_directory(root)) throw std::runtime_error("not a folder: " + root);
  server_->Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) { Handle(&req, &res); });
  // Binding on the caller's thread lets a failure be thrown from the constructor; a fixed port
  // that cannot be bound becomes -1 and is caught by the check below.
  port_ = port == 0 ? server_->bind_to_any_port(host) : (server_->bind_to_port(host, port) ? port : -1);
  if (port_ <= 0) throw std::runtime_error("cannot listen on " + host + ":" + std::to_string(port));
  thread_ = std::thread([this] { server_->listen_after_bind(); });
}

ContentService::~ContentService() { Stop(); }

void ContentService::Stop() {
  // The destructor calls Stop again after an explicit Stop; the exchange lets only the first call
  // stop the server and join.
  if (stopped_.exchange(true)) return;
  server_->stop();
  if (thread_.joinable()) thread_.join();
}

void ContentService::Handle(const void* request, void* response) {
  const auto& req = *static_cast<const httplib::Request*>(request);
  auto& res = *static_cast<httplib::Response*>(response);
  // Ranges are answered here; httplib must not slice the body a second time.
  const_cast<httplib::Request&>(req).ranges.clear();
  const std::string relative = req.path.size() > 1 ? req.path.substr(1) : "";
  const std::string rangeHeader = req.get_header_value("Range");
  const std::string line = req.method + " /" + relative + (rangeHeader.empty() ? "" : " (" + rangeHeader + ")");

  // The version file and its signature are served too; the guard keeps them from the paths a
  // version file lists.
  const bool versionFile = relative == "AssetsVersion.json" || relative == "AssetsVersion.json.sig";
  const std::string problem = versionFile ? "" : update::RelativePathGuard::Problem(relative);
  std::optional<std::string> path;
  if (versionFile)
    path = root_ + "/" + relative;
  else if (problem.empty())
    path = update::RelativePathGuard::JoinInside(root_, relative);
  struct stat st {};
  // A path the guard refused, a missing file and a folder all get the same 404; only the log tells
  // the guard's reason.
  if (!path || ::stat(path->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    res.status = 404;
    res.set_content("not found\n", "text/plain");
    log_.Line("content", line + " -> 404" + (problem.empty() ? "" : " (" + problem + ")"));
    return;
  }
  const std::int64_t total = st.st_size;
  std::int64_t first = 0, last = total - 1;
  if (const auto range = ParseRange(rangeHeader)) {
    // In a 1000-byte file "bytes=999-" yields one byte and "bytes=1000-" gets 416. An empty file
    // answers 416 to any range that parses.
    if (range->first >= total) {
      res.status = 416;
      res.set_header("Content-Range", "bytes */" + std::to_string(total));
      log_.Line("content", line + " -> 416");
      return;
    }
    first = range->first;
    // An end past the file is clamped: "bytes=900-5000" of 1000 bytes sends 900-999, 100 bytes.
    if (range->last >= 0 && range->last < total) last = range->last;
    res.status = 206;
    res.set_header("Content-Range",
                   "bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" + std::to_string(total));
  } else {
    res.status = 200;
  }

  std::int64_t cutAt = -1;
  {
    std::lock_guard lock(cutsMutex_);
    auto it = cuts_.find(relative);
    if (it != cuts_.end() && it->second.times > 0) {
      // A cut is used up when the request arrives, whether or not the transfer gets that far. With
      // times = 2 the first two requests are cut and the third runs whole.
      --it->second.times;
      cutAt = it->second.afterBytes;
    }
  }
  const std::int64_t length = last - first + 1;
  log_.Line("content", line + " -> " + std::to_string(res.status) + " (" + std::to_string(length) + " bytes" +
                           (cutAt >= 0 ? ", cut after " + std::to_string(cutAt) : "") + ")");
  if (length == 0) {
    res.set_content("", "application/octet-stream");
    return;
  }
  // The provider runs after Handle has returned, so the lambda shares ownership of the open file.
  auto file = std::make_shared<std::ifstream>(*path, std::ios::binary);
  res.set_content_provider(static_cast<std::size_t>(length), "application/octet-stream",
                           [this, file, first, cutAt](std::size_t offset, std::size_t want, httplib::DataSink& sink) {
                             if (stopped_) return false;
                             std::int64_t n = std::min<std::int64_t>(static_cast<std::int64_t>(want), 64 * 1024);
                             if (cutAt >= 0) {
                               if (static_cast<std::int64_t>(offset) >= cutAt)
                                 return false;  // closes the connection midway
                               // Shortens the last block so that exactly cutAt body bytes leave:
                               // for 100000, blocks of 65536 and 34464, then the check above ends
                               // the transfer. The count starts at the range's first byte, not the
                               // file's.
                               n = std::min<std::int64_t>(n, cutAt - static_cast<std::int64_t>(offset));
                             }
                             std::string block(static_cast<std::size_t>(n), '\0');
                             file->seekg(first + static_cast<std::int64_t>(offset));
                             // Fails when the file has shrunk since its size was taken; the
                             // transfer then breaks off, as the promised length cannot be met.
                             if (!file->read(block.data(), n)) return false;
                             return sink.write(block.data(), block.size());
                           });
}

}  // namespace kel::demo
