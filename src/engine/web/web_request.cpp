/*
 * Holds the parts of a request that need no transfer: building it, keeping its headers and body,
 * and reading the answer back. Get, Post and Head only prepare an object; nothing is sent until
 * SendWebRequest.
 */
#include "engine/web/web_request.h"

#include <filesystem>

#include "engine/base/strings.h"
#include "engine/web/web_request_curl.h"

namespace engine {

bool DownloadHandlerBuffer::ReceiveData(std::span<const uint8_t> data) {
  // A block that would pass the limit is refused whole: with limit 10 and 8 bytes kept, 2 more fit
  // but 3 do not, and the body stays at 8.
  if (limit_ > 0 && body_.size() + data.size() > limit_) {
    overflowed_ = true;
    return false;
  }
  body_.append(reinterpret_cast<const char*>(data.data()), data.size());
  return true;
}

std::string DownloadHandlerBuffer::refusalReason() const {
  return "the response is longer than " + std::to_string(limit_) + " bytes";
}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
  return std::make_shared<WebRequest>("GET", std::move(url));
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, const std::map<std::string, std::string>& fields) {
  auto request = std::make_shared<WebRequest>("POST", std::move(url));
  std::string body;
  // The fields go out in the map's key order; a=1 and an empty b give "a=1&b=".
  for (const auto& [key, value] : fields) {
    if (!body.empty()) body.push_back('&');
    body += percent_encode(key);
    body.push_back('=');
    body += percent_encode(value);
  }
  request->set_body(std::move(body), "application/x-www-form-urlencoded");
  return request;
}

std::shared_ptr<WebRequest> WebRequest::Head(std::string url) {
  return std::make_shared<WebRequest>("HEAD", std::move(url));
}

void WebRequest::SetRequestHeader(std::string name, std::string value) {
  // Names are compared without case, so setting a header again replaces its value and keeps the
  // spelling first used.
  for (auto& [n, v] : request_headers_) {
    if (ascii_iequals(n, name)) {
      v = std::move(value);
      return;
    }
  }
  request_headers_.emplace_back(std::move(name), std::move(value));
}

void WebRequest::set_body(std::string body, std::string contentType) {
  body_ = std::move(body);
  has_body_ = true;
  if (!contentType.empty()) SetRequestHeader("Content-Type", std::move(contentType));
}

std::string WebRequest::GetResponseHeader(std::string_view name) const {
  // Stored names are lower-case, so the name asked for is lowered to match.
  auto it = response_headers_.find(ascii_lower(name));
  return it == response_headers_.end() ? std::string() : it->second;
}

std::string WebRequest::text() const {
  if (auto* buffer = dynamic_cast<DownloadHandlerBuffer*>(handler_.get())) return buffer->text();
  return {};
}

std::string FileUrl(const std::string& path) {
  std::error_code ec;
  auto absolute = std::filesystem::absolute(path, ec);
  // Normalising works on the text alone: "/data/a/../b" becomes "/data/b". If no absolute form can
  // be had, the path is used as given.
  const std::string full = ec ? path : absolute.lexically_normal().generic_string();
  return "file://" + percent_encode(full, Slash::Keep);
}

}  // namespace engine
