// Facts about the machine the host runs on, read from the operating system: a stable unique code
// kept in the data folder, the system's name and version, the machine model, the language and
// country of the locale, the hardware and IP address of the network interface of the default
// route. What the system does not say reads as "unknown".
#pragma once

#include <string>
#include <string_view>

namespace engine {

// The code stored in `dataFolder`/device_id, made (32 random hex digits) and stored on first use;
// made afresh, and not stored, when the folder cannot be written.
std::string device_unique_code(const std::string& dataFolder);
// "Linux 6.1.0-18-amd64": the kernel's name and release.
std::string device_os();
// The DMI product name ("ThinkPad X1 Carbon"), or "unknown".
std::string device_model();

struct LocaleParts {
  std::string language;  // "de"
  std::string country;   // "DE"
};
// Splits a locale name such as "de_DE.UTF-8" or "pt_BR@euro"; "en" and "US" for C, POSIX or an
// empty name, and "US" when the name has no country.
LocaleParts parse_locale(std::string_view name);
// The locale of the messages (LC_ALL, LC_MESSAGES, LANG, the first one set).
LocaleParts device_locale();

struct NetworkFacts {
  std::string mac = "unknown";  // "52:54:00:12:34:56"
  std::string ip = "unknown";   // "192.168.1.20"
};
// The interface of the default IPv4 route (from /proc/net/route), its address and hardware address.
NetworkFacts device_network();

}  // namespace engine
