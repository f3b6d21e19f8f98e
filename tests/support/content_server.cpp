/*
 * Serves files from memory over loopback HTTP and misbehaves per path as each stored file asks.
 * The constructor binds a port and runs the server on its own thread; a GET goes to handle(),
 * which records it, picks the reply under the mutex and copies the file, so the body is streamed
 * later from the copy without the lock. Tests change the file table and read the request log under
 * the same mutex, while the byte counter, block delay and stop flag are atomics shared with the
 * streaming callback.
 */
#include "support/content_server.h"

#include <httplib.h>

#include <chrono>
#include <stdexcept>

namespace kel::test {

namespace {
// "bytes=N-" or "bytes=N-M" -> (N, M or -1); nullopt for anything else.
std::optional<std::pair<int64_t, int64_t>> parse_range(const std::string& header) {
  if (header.rfind("bytes=", 0) != 0) return std::nullopt;
  const std::string range_text = header.substr(6);
  // A suffix range such as "bytes=-500" is refused here, and the caller then answers as if no
  // range had been asked.
  const size_t dash = range_text.find('-');
  if (dash == std::string::npos || dash == 0) return std::nullopt;
  try {
    const int64_t first = std::stoll(range_text.substr(0, dash));
    const std::string rest = range_text.substr(dash + 1);
    // -1 marks an open end: "bytes=100-" gives (100, -1). stoll throws on text without leading
    // digits or on overflow, which the catch turns into nullopt.
    const int64_t last = rest.empty() ? -1 : std::stoll(rest);
    return std::make_pair(first, last);
  } catch (...) {
    return std::nullopt;
  }
}
}  // namespace

ContentServer::ContentServer() : server_(std::make_unique<httplib::Server>()) {
  // The httplib objects travel as void pointers, so the header can declare handle() without
  // including httplib.
  auto handler = [this](const httplib::Request& req, httplib::Response& res) { handle(&req, &res); };
  server_->Get(".*", handler);
  // Echoes a POST: its content type, a newline, its body.
  server_->Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
    res.set_content(req.get_header_value("Content-Type") + "\n" + req.body, "text/plain");
  });
  // One request per connection: a connection kept open by a client would hold up the stop.
  server_->set_keep_alive_max_count(1);
  // The system picks a free port, so servers running at the same time do not collide. The port is
  // known before the thread starts.
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("content server: cannot bind 127.0.0.1");
  // Listening blocks, hence the thread. The wait below keeps the constructor from returning before
  // the server runs, so a test can connect or stop it at once.
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

ContentServer::~ContentServer() { stop(); }

void ContentServer::stop() {
  // Raised before the join: a response in a long stall polls this flag and gives up, where the
  // join would otherwise wait for the whole stall.
  stopping_ = true;
  if (server_) server_->stop();
  // Not joinable after the first join, so the destructor can call stop() again after a test did.
  if (thread_.joinable()) thread_.join();
}

std::string ContentServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void ContentServer::put(const std::string& path, std::string body) {
  ServedFile f;
  f.body = std::move(body);
  put(path, std::move(f));
}

void ContentServer::put(const std::string& path, ServedFile file) {
  std::lock_guard lock(mutex_);
  files_[path] = std::move(file);
}

// Throws std::out_of_range for an unknown path. The lock covers only the lookup, not later use of
// the reference; adding other paths leaves it valid, removing this one does not.
ServedFile& ContentServer::file(const std::string& path) {
  std::lock_guard lock(mutex_);
  return files_.at(path);
}

void ContentServer::remove(const std::string& path) {
  std::lock_guard lock(mutex_);
  files_.erase(path);
}

std::vector<RecordedRequest> ContentServer::requests(const std::string& path) const {
  std::lock_guard lock(mutex_);
  if (path.empty()) return requests_;
  std::vector<RecordedRequest> out;
  for (const auto& r : requests_) {
    if (r.path == path) out.push_back(r);
  }
  return out;
}

void ContentServer::clear_requests() {
  std::lock_guard lock(mutex_);
  requests_.clear();
}

void ContentServer::handle(const void* request, void* response) {
  const auto& req = *static_cast<const httplib::Request*>(request);
  auto& res = *static_cast<httplib::Response*>(response);
  // The server answers ranges itself, as each case needs; httplib must not slice the body again.
  const_cast<httplib::Request&>(req).ranges.clear();
  const std::string range = req.get_header_value("Range");

  ServedFile f;
  {
    std::lock_guard lock(mutex_);
    // Recorded before the reply is chosen, so redirects, 404s and deliberate failures show up in
    // the log too.
    requests_.push_back({req.method, req.path, range});
    if (req.path == "/loop") {
      res.set_redirect("/loop");
      return;
    }
    if (req.path.rfind("/redirect/", 0) == 0) {
      // Dropping nine characters keeps the second slash: "/redirect/a.bin" leads to "/a.bin".
      res.set_redirect(req.path.substr(9));
      return;
    }
    auto it = files_.find(req.path);
    if (it == files_.end()) {
      res.status = 404;
      res.set_content("not found", "text/plain");
      return;
    }
    ServedFile& stored = it->second;
    if (stored.failStatus != 0 && stored.failCount != 0) {
      // A count of 2 fails two requests and then lets the file through; a negative count is left
      // alone and fails for good.
      if (stored.failCount > 0) --stored.failCount;
      res.status = stored.failStatus;
      res.set_content("failing on purpose", "text/plain");
      return;
    }
    // Copied before the drop count changes, so the last counted response still drops. With
    // dropCount 1, this copy keeps dropAfter while the stored file loses it, and the next request
    // gets the whole body.
    f = stored;
    if (stored.dropAfter >= 0 && stored.dropCount > 0) --stored.dropCount;
    if (stored.dropAfter >= 0 && stored.dropCount == 0) stored.dropAfter = -1;
  }

  const auto total = static_cast<int64_t>(f.body.size());
  int64_t first = 0;
  int64_t last = total - 1;
  auto asked = parse_range(range);
  if (asked && !f.ignoreRange) {
    first = asked->first;
    // An open end, or one past the file, keeps the last byte of the file as the end.
    if (asked->second >= 0 && asked->second < total) last = asked->second;
    // Moves the header and the bytes sent alike: the reply agrees with itself but not with the
    // request.
    if (f.contentRangeStart) first = *f.contentRangeStart;
    if (first >= total && total > 0) {
      res.status = 416;
      res.set_header("Content-Range", "bytes */" + std::to_string(total));
      res.set_content("range not satisfiable", "text/plain");
      return;
    }
    res.status = 206;
    res.set_header("Content-Range",
                   "bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" + std::to_string(total));
  } else {
    res.status = 200;
  }
  // Shared with the callback below, which httplib runs after handle() has returned. For
  // "bytes=2-4" the length is 4 - 2 + 1 = 3.
  auto body =
      std::make_shared<std::string>(f.body.substr(static_cast<size_t>(first), static_cast<size_t>(last - first + 1)));
  res.set_content_provider(body->size(), "application/octet-stream",
                           [this, body, f](size_t offset, size_t length, httplib::DataSink& sink) {
                             // Each call sends at most one block, and httplib calls again with the
                             // next offset. Offsets count from the start of this response's body,
                             // not of the file, and so do dropAfter and stallAfter.
                             const int64_t block = f.dripBytes > 0 ? f.dripBytes : 16 * 1024;
                             int64_t n = std::min<int64_t>(static_cast<int64_t>(length), block);
                             if (f.dropAfter >= 0) {
                               if (static_cast<int64_t>(offset) >= f.dropAfter) return false;  // closes the connection
                               // Cuts the block to end exactly at the drop: with dropAfter 20000
                               // the blocks are 16384 and 3616 bytes, and the next call closes the
                               // connection.
                               n = std::min<int64_t>(n, f.dropAfter - static_cast<int64_t>(offset));
                             }
                             if (f.stallAfter >= 0 && static_cast<int64_t>(offset) < f.stallAfter) {
                               // The block must end exactly at stallAfter, or the equality test
                               // below would step over it.
                               n = std::min<int64_t>(n, f.stallAfter - static_cast<int64_t>(offset));
                             }
                             auto pause = [&](int ms) {
                               // Sleeps in slices of 5 ms so that a stop is noticed soon.
                               for (int waited = 0; waited < ms && !stopping_; waited += 5)
                                 std::this_thread::sleep_for(std::chrono::milliseconds(5));
                             };
                             if (f.dripIntervalMs > 0 && offset > 0) pause(f.dripIntervalMs);
                             if (f.stallAfter >= 0 && static_cast<int64_t>(offset) == f.stallAfter && offset > 0)
                               pause(f.stallMs);
                             if (stopping_) return false;
                             if (!sink.write(body->data() + offset, static_cast<size_t>(n))) return false;
                             bytes_sent_ += n;
                             if (int d = block_delay_ms_.load(); d > 0) pause(d);
                             return true;
                           });
}

}  // namespace kel::test
