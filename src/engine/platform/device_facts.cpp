/*
 * Reads each fact from a file, an environment variable or a system call, and falls back to a
 * default when the source gives nothing. The file readers share one helper that returns the
 * trimmed first line, or empty text on failure, so callers test only for emptiness. The unique
 * code is the one fact that is also written, so that later calls find it again.
 */
#include "engine/platform/device_facts.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/utsname.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace engine {

namespace {

std::string trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
  return s;
}

std::string first_line(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  if (!in || !std::getline(in, line)) return {};
  return trimmed(line);
}

std::string random_code() {
  std::random_device device;
  std::string code;
  static const char* kHex = "0123456789abcdef";
  // The device yields values over the whole unsigned range, whose size is a multiple of 16, so the
  // remainder favours no digit.
  for (int i = 0; i < 32; ++i) code += kHex[device() % 16];
  return code;
}

}  // namespace

std::string device_unique_code(const std::string& dataFolder) {
  namespace fs = std::filesystem;
  const fs::path file = fs::path(dataFolder) / "device_id";
  std::string code = first_line(file.string());
  // Length is the only test of a stored code: 32 characters are returned as they stand, and
  // anything else is replaced by a new code.
  if (code.size() == 32) return code;
  code = random_code();
  // The error_code form does not throw when the folder cannot be made; the failure shows when the
  // file does not open, and the code is still returned.
  std::error_code ec;
  fs::create_directories(dataFolder, ec);
  std::ofstream out(file);
  if (out) out << code << "\n";
  return code;
}

std::string device_os() {
  utsname u{};
  if (uname(&u) != 0) return "unknown";
  return std::string(u.sysname) + " " + u.release;
}

std::string device_model() {
  std::string model = first_line("/sys/devices/virtual/dmi/id/product_name");
  if (model.empty() || model == "None") return "unknown";
  return model;
}

LocaleParts parse_locale(std::string_view name) {
  // The encoding and modifier go first, so "C.UTF-8" becomes "C" and gives en and US, while
  // "de_DE.UTF-8" becomes "de_DE" and splits at the underscore into de and DE.
  const size_t cut = name.find_first_of(".@");
  if (cut != std::string_view::npos) name = name.substr(0, cut);
  if (name.empty() || name == "C" || name == "POSIX") return {"en", "US"};
  const size_t sep = name.find_first_of("_-");
  if (sep == std::string_view::npos) return {std::string(name), "US"};
  return {std::string(name.substr(0, sep)), std::string(name.substr(sep + 1))};
}

LocaleParts device_locale() {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(var);
    // A variable that is set but empty counts as unset, and the search goes on to the next.
    if (value && *value) return parse_locale(value);
  }
  return parse_locale("");
}

NetworkFacts device_network() {
  NetworkFacts facts;
  std::ifstream routes("/proc/net/route");
  std::string line, iface;
  std::getline(routes, line);  // the header
  while (std::getline(routes, line)) {
    std::istringstream fields(line);
    std::string name, destination;
    // The table gives destinations in hexadecimal, and all zeros marks the default route; the
    // first such row names the interface.
    if (fields >> name >> destination && destination == "00000000") {
      iface = name;
      break;
    }
  }
  if (iface.empty()) return facts;
  if (std::string mac = first_line("/sys/class/net/" + iface + "/address"); !mac.empty()) facts.mac = mac;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) == 0) {
    for (ifaddrs* a = list; a; a = a->ifa_next) {
      // An interface may have no address, so the null test must come before the family is read.
      // The list has one entry per address, and the loop stops at the interface's first IPv4 one.
      if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET || iface != a->ifa_name) continue;
      char text[INET_ADDRSTRLEN] = {};
      const auto* in = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
      if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) facts.ip = text;
      break;
    }
    // The address text has been copied into facts by now, so nothing refers to the list once it is
    // freed.
    freeifaddrs(list);
  }
  return facts;
}

}  // namespace engine
