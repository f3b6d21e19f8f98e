// The manifest of a set of asset bundles: every bundle's name, content hash and the bundles it
// depends on (all of them, not only the direct ones). It is the asset "AssetBundleManifest" of
// the manifest bundle, JSON:
//   {"bundles": [{"name": "ui/b_panels", "hash": "<32 hex digits>", "dependencies": ["ui/b_common"]}]}
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/asset.h"
#include "engine/content/asset_types.h"

namespace engine {

// A 128-bit content hash, written as 32 hex digits.
struct Hash128 {
  uint64_t high = 0, low = 0;
  // Nothing unless `hex` is exactly 32 hex digits.
  static std::optional<Hash128> Parse(std::string_view hex);
  std::string ToString() const;
  bool isValid() const { return high != 0 || low != 0; }
  constexpr bool operator==(const Hash128&) const = default;
};

class AssetBundleManifest final : public Asset {
 public:
  // The name of the manifest asset inside the manifest bundle.
  static constexpr std::string_view kAssetName = "AssetBundleManifest";

  struct Entry {
    std::string name;
    Hash128 hash;
    std::vector<std::string> dependencies;
  };

  AssetBundleManifest(std::string name, std::vector<Entry> bundles);
  std::string type_name() const override { return "AssetBundleManifest"; }

  // Every bundle's name, in the manifest's order.
  std::vector<std::string> GetAllAssetBundles() const;
  // Every bundle `bundle` depends on; empty for a bundle the manifest does not list.
  std::vector<std::string> GetAllDependencies(std::string_view bundle) const;
  // The bundle's hash; an invalid (zero) hash for a bundle the manifest does not list.
  Hash128 GetAssetBundleHash(std::string_view bundle) const;

 private:
  const Entry* find(std::string_view bundle) const;
  std::vector<Entry> bundles_;
  std::map<std::string, size_t, std::less<>> index_;
};

DecodedAsset decode_manifest(std::string name, std::string_view bytes, const std::string& source);

}  // namespace engine
