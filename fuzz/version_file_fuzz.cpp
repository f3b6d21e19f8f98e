// libFuzzer harness: a remote version file's text through AssetsVersionManager's compare with a
// small local table. Whatever it queues must pass the path guard and join inside the data folder,
// and once the queued files count as downloaded, the table written back compares equal to itself
// (nothing queued a second time).
#include <cstddef>
#include <cstdint>
#include <string>

#include "decoder_fuzz.h"
#include "update/assets_version_manager.h"
#include "update/relative_path_guard.h"

namespace {

using K4Engine::AssetsVersionManager;
using K4Engine::AssetVersion;

void local_table() {
  AssetsVersionManager::Reset();
  AssetVersion lua{"", "lua/main.lua.txt", ".lua.txt", "120", "1", "0123456789abcdef0123456789abcdef"};
  AssetVersion bundle{"", "ui/title", "", "4096", "3735928559", "00000000000000000000000000000000"};
  AssetsVersionManager::m_Assets[lua.relativePath] = lua;
  AssetsVersionManager::m_Assets[bundle.relativePath] = bundle;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kel::fuzz::quiet_log();
  using kel::update::RelativePathGuard;
  local_table();
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (!AssetsVersionManager::CompareRemoteAssetsVersion(text)) {
    if (!AssetsVersionManager::m_Downlist.empty()) __builtin_trap();  // refused, yet queued
    return 0;
  }
  const auto queued = AssetsVersionManager::m_Downlist;
  for (const AssetVersion& entry : queued) {
    if (!RelativePathGuard::Problem(entry.relativePath).empty()) __builtin_trap();
    const auto joined = RelativePathGuard::JoinInside("/nonexistent-fuzz-root", entry.relativePath);
    if (!joined || joined->rfind("/nonexistent-fuzz-root/", 0) != 0) __builtin_trap();
    (void)RelativePathGuard::EncodeForUrl(entry.relativePath);
    AssetsVersionManager::m_Assets[entry.relativePath] = entry;
  }
  const std::string table = AssetsVersionManager::TableJson();
  if (!AssetsVersionManager::CompareRemoteAssetsVersion(table)) __builtin_trap();
  if (!AssetsVersionManager::m_Downlist.empty()) __builtin_trap();
  return 0;
}
