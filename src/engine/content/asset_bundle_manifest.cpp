/*
 * Turns the JSON of a bundle manifest into an asset that answers questions by bundle name.
 * decode_manifest checks the entries one after another, gathering problems in a ReadContext, and
 * builds the asset only when none were counted. The constructor then indexes the entries by name,
 * and the dependency and hash queries go through find over that index. Hash128 converts between 32
 * hex digits and two 64-bit halves.
 */
#include "engine/content/asset_bundle_manifest.h"

#include <cstdio>

#include "engine/content/asset_json.h"
#include "engine/content/field_codec.h"

namespace engine {

std::optional<Hash128> Hash128::Parse(std::string_view hex) {
  if (hex.size() != 32) return std::nullopt;
  Hash128 h;
  for (size_t i = 0; i < 32; ++i) {
    const char c = hex[i];
    int v = c >= '0' && c <= '9'   ? c - '0'
            : c >= 'a' && c <= 'f' ? c - 'a' + 10
            : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                   : -1;
    if (v < 0) return std::nullopt;
    uint64_t& part = i < 16 ? h.high : h.low;
    // Each digit pushes the earlier ones up four bits: "7f" gives 7, then 0x7f. A half receives
    // exactly 16 digits, so no bits are shifted out.
    part = (part << 4) | static_cast<uint64_t>(v);
  }
  return h;
}

std::string Hash128::ToString() const {
  // 32 digits and the terminating zero. The padding to 16 digits a half keeps leading zeros,
  // without which Parse would refuse the text for its length.
  char buf[33];
  std::snprintf(buf, sizeof buf, "%016llx%016llx", static_cast<unsigned long long>(high),
                static_cast<unsigned long long>(low));
  return buf;
}

AssetBundleManifest::AssetBundleManifest(std::string name, std::vector<Entry> bundles)
    : Asset(std::move(name)), bundles_(std::move(bundles)) {
  // The index holds positions in bundles_, so that vector must not be reordered afterwards. For
  // equal names emplace keeps the first.
  for (size_t i = 0; i < bundles_.size(); ++i) index_.emplace(bundles_[i].name, i);
}

const AssetBundleManifest::Entry* AssetBundleManifest::find(std::string_view bundle) const {
  auto it = index_.find(bundle);
  return it == index_.end() ? nullptr : &bundles_[it->second];
}

std::vector<std::string> AssetBundleManifest::GetAllAssetBundles() const {
  std::vector<std::string> out;
  out.reserve(bundles_.size());
  for (const auto& b : bundles_) out.push_back(b.name);
  return out;
}

std::vector<std::string> AssetBundleManifest::GetAllDependencies(std::string_view bundle) const {
  const Entry* e = find(bundle);
  return e ? e->dependencies : std::vector<std::string>{};
}

Hash128 AssetBundleManifest::GetAssetBundleHash(std::string_view bundle) const {
  const Entry* e = find(bundle);
  // A listed bundle without a "hash" also gives zero, so an invalid hash does not prove the bundle
  // is unlisted.
  return e ? e->hash : Hash128{};
}

DecodedAsset decode_manifest(std::string name, std::string_view bytes, const std::string& source) {
  std::string error;
  auto json = parse_asset_json(bytes, "bundle manifest", &error);
  if (!json) return {nullptr, error};
  auto list = json->find("bundles");
  if (list == json->end() || !list->is_array()) return {nullptr, "a bundle manifest needs a \"bundles\" array"};
  ReadContext ctx(source);
  std::vector<AssetBundleManifest::Entry> bundles;
  std::map<std::string, size_t, std::less<>> seen;
  for (size_t i = 0; i < list->size(); ++i) {
    const Json& b = (*list)[i];
    FieldScope at(ctx, "bundles[" + std::to_string(i) + "]");
    // Gives nullptr for an element that is not an object too, so a bare number in the array ends
    // up reported as lacking a name.
    auto field = [&](const char* key) { return b.is_object() && b.contains(key) ? &b[key] : nullptr; };
    const Json* n = field("name");
    const Json* h = field("hash");
    const Json* d = field("dependencies");
    if (!n || !n->is_string() || n->get_ref<const std::string&>().empty()) {
      ctx.error("a bundle needs a \"name\"");
      continue;
    }
    AssetBundleManifest::Entry e;
    e.name = n->get<std::string>();
    if (h) {
      auto hash = h->is_string() ? Hash128::Parse(h->get_ref<const std::string&>()) : std::nullopt;
      if (!hash) {
        ctx.error("the \"hash\" of '" + e.name + "' is not 32 hex digits");
        continue;
      }
      e.hash = *hash;
    }
    if (d && !FieldCodec<std::vector<std::string>>::read(*d, e.dependencies, ctx)) continue;
    // Names are recorded only after the other checks pass, so a repeat of an entry rejected above
    // does not count as a duplicate.
    if (!seen.emplace(e.name, i).second) {
      ctx.error("the bundle '" + e.name + "' is listed twice");
      continue;
    }
    bundles.push_back(std::move(e));
  }
  // One bad entry rejects the whole manifest; going on after an error only serves to report the
  // others as well.
  if (ctx.error_count() > 0) return {nullptr, "not a valid bundle manifest"};
  return {std::make_shared<AssetBundleManifest>(std::move(name), std::move(bundles)), {}};
}

}  // namespace engine
