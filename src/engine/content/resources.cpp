/*
 * Finds assets below the Resources folder by name without extension, decodes them and remembers
 * them. Load and LoadAll do the work on the calling thread; LoadAsync reads and decodes on a
 * worker, and poll later stores the result and completes the request. The cache holds weak
 * pointers, so it does not keep an asset alive, but while one lives its file yields that same
 * object. Store is also the resolver given to loaded prefabs, and it reaches back through an owner
 * pointer that the destructor clears.
 */
#include "engine/content/resources.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "engine/base/files.h"
#include "engine/base/logger.h"
#include "engine/object/runtime.h"

namespace fs = std::filesystem;

namespace engine {

namespace {
// "Icon/x.png" -> "Icon/x": the name data files and scripts use.
std::string resource_name(const std::string& relative) {
  const size_t slash = relative.find_last_of('/');
  const std::string dir = slash == std::string::npos ? "" : relative.substr(0, slash + 1);
  return dir + asset_name_for(relative);
}
}  // namespace

// Shared with the prefabs loaded from here, which may outlive the Resources that made them.
struct Resources::Store final : AssetResolver {
  std::string folder;
  std::map<std::string, std::weak_ptr<Asset>> cache;  // by relative file path
  Resources* owner = nullptr;                         // cleared when the Resources goes
  size_t inserts = 0;

  std::shared_ptr<Asset> cached(const std::string& relative) const {
    auto it = cache.find(relative);
    // An expired entry gives null just like a missing one, so the file is read again.
    return it == cache.end() ? nullptr : it->second.lock();
  }
  void put(const std::string& relative, const std::shared_ptr<Asset>& asset) {
    cache[relative] = asset;
    // Sweeping on each 64th insert keeps dead entries from piling up without walking the map every
    // time.
    if (++inserts % 64 == 0) std::erase_if(cache, [](const auto& e) { return e.second.expired(); });
  }
  std::shared_ptr<Asset> resolve(std::string_view name) override { return owner ? owner->Load(name) : nullptr; }
};

Resources::Resources(const Application& application) : application_(application), store_(std::make_shared<Store>()) {
  // The store keeps this object's address, so a Resources must stay where it was constructed.
  store_->owner = this;
}

Resources::~Resources() {
  // Prefabs may still hold the store; from here on their lookups get nullptr instead of reaching a
  // destroyed object.
  store_->owner = nullptr;
  pending_.clear();  // waits for the workers still decoding
}

std::string Resources::folder() const { return application_.dataPath + "/Resources"; }

std::shared_ptr<AssetResolver> Resources::resolver() const { return store_; }

std::vector<std::string> Resources::files_named(std::string_view name) {
  if (!is_contained_name(name)) {
    log().error("Resources: the name '" + std::string(name) +
                "' is not a plain path below Resources/ (no \"..\", no leading \"/\"); nothing is loaded");
    return {};
  }
  const std::string n(name);
  // "Icon/x" splits into the folder "Icon/" and the stem "x"; a name without a slash is looked for
  // in Resources itself.
  const size_t slash = n.find_last_of('/');
  const std::string dir = slash == std::string::npos ? "" : n.substr(0, slash + 1);
  const std::string stem = slash == std::string::npos ? n : n.substr(slash + 1);
  std::vector<std::string> out;
  std::error_code ec;
  // With the error_code overloads a missing folder gives an empty list instead of an exception.
  for (fs::directory_iterator it(folder() + "/" + dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const std::string file = it->path().filename().string();
    if (asset_name_for(file) == stem && asset_kind_for(file) != AssetKind::Unknown) out.push_back(dir + file);
  }
  // Directory order is unspecified; sorting makes callers that take the first match pick the same
  // file each time.
  std::sort(out.begin(), out.end());
  return out;
}

std::shared_ptr<Asset> Resources::load_file(const std::string& relative) {
  if (auto hit = store_->cached(relative)) return hit;
  const std::string source = "Resources/" + relative;
  auto bytes = read_file(folder() + "/" + relative);
  if (!bytes) {
    log().error("Resources: cannot read '" + source + "'");
    return nullptr;
  }
  DecodedAsset decoded = decode_asset(relative, std::move(*bytes), source);
  if (!decoded.asset) {
    log().error("Resources: cannot load '" + source + "': " + decoded.error);
    return nullptr;
  }
  decoded.asset->set_path(resource_name(relative));
  // The prefab shares ownership of the store while the store holds the prefab only weakly, so the
  // two do not keep each other alive.
  if (auto prefab = std::dynamic_pointer_cast<PrefabAsset>(decoded.asset)) prefab->set_assets(store_);
  store_->put(relative, decoded.asset);
  return decoded.asset;
}

std::shared_ptr<Asset> Resources::Load(std::string_view name) {
  auto files = files_named(name);
  // Only the first match is tried; if it fails to load, other files with the same stem are not.
  return files.empty() ? nullptr : load_file(files.front());
}

std::vector<std::shared_ptr<Asset>> Resources::LoadAll(std::string_view folder_name) {
  std::string dir(folder_name);
  while (!dir.empty() && dir.back() == '/') dir.pop_back();
  // An empty name is allowed and means the whole Resources folder.
  if (!dir.empty() && !is_contained_name(dir)) {
    log().error("Resources: the folder '" + dir + "' is not a plain path below Resources/; nothing is loaded");
    return {};
  }
  const fs::path base = fs::path(folder()) / dir;
  std::vector<std::string> files;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    // Made relative to Resources rather than to the requested folder, and with forward slashes,
    // because this string is the cache key that Load also uses.
    const std::string rel = fs::relative(it->path(), folder(), ec).generic_string();
    if (!ec && asset_kind_for(rel) != AssetKind::Unknown) files.push_back(rel);
  }
  std::sort(files.begin(), files.end());
  std::vector<std::shared_ptr<Asset>> out;
  for (const auto& f : files) {
    // A file that fails is logged by load_file and left out, so the result can be shorter than the
    // file list.
    if (auto a = load_file(f)) out.push_back(std::move(a));
  }
  return out;
}

std::shared_ptr<ResourceRequest> Resources::LoadAsync(std::string_view name) {
  auto request = std::make_shared<ResourceRequest>(std::string(name));
  Pending p{request, {}, nullptr, {}};
  auto files = files_named(name);
  if (!files.empty()) {
    p.file = files.front();
    // The strong pointer keeps an already loaded asset alive until poll hands it to the request.
    p.held = store_->cached(p.file);
    if (!p.held) {
      // The launch policy matters: a deferred task would never report ready to the zero-length
      // wait in poll. The worker gets copies of both paths and touches neither the store nor the
      // request.
      p.decoded = std::async(std::launch::async, [path = folder() + "/" + p.file, file = p.file]() -> DecodedAsset {
        auto bytes = read_file(path);
        if (!bytes) return {nullptr, "cannot read the file"};
        return decode_asset(file, std::move(*bytes), "Resources/" + file);
      });
    }
  }
  pending_.push_back(std::move(p));
  return request;
}

void Resources::poll() {
  std::vector<Pending> ready;
  for (auto it = pending_.begin(); it != pending_.end();) {
    // An invalid future means there was nothing to decode, either because the asset was cached or
    // because no file matched.
    if (!it->decoded.valid() || it->decoded.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
      ready.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  // Completion listeners may start new loads, so they run after the list is settled.
  for (auto& p : ready) {
    if (!p.file.empty()) {
      // Checked again because a Load or another request for the same file may have finished first;
      // this request's own decoded copy is then dropped.
      if (auto hit = store_->cached(p.file)) {
        p.request->asset_ = hit;  // loaded meanwhile (or before): one object per file
      } else if (p.decoded.valid()) {
        DecodedAsset decoded = p.decoded.get();
        if (decoded.asset) {
          decoded.asset->set_path(resource_name(p.file));
          if (auto prefab = std::dynamic_pointer_cast<PrefabAsset>(decoded.asset)) prefab->set_assets(store_);
          store_->put(p.file, decoded.asset);
          p.request->asset_ = std::move(decoded.asset);
        } else {
          log().error("Resources: cannot load 'Resources/" + p.file + "': " + decoded.error);
        }
      }
    }
    // Runs for failures too, and after asset_ is set, so listeners find the final result.
    p.request->complete();
  }
}

std::shared_ptr<AsyncOperation> Resources::UnloadUnusedAssets() {
  // Only entries whose asset is already gone are removed; assets still held elsewhere stay cached.
  std::erase_if(store_->cache, [](const auto& e) { return e.second.expired(); });
  auto done = std::make_shared<AsyncOperation>();
  done->complete();
  return done;
}

Resources& resources(Runtime& runtime) {
  if (auto* found = runtime.find_subsystem<Resources>()) return *found;
  auto& added = runtime.add_subsystem(std::make_unique<Resources>(runtime.application()));
  // Finished loads are handed over only in this hook, so a request completes at the end of a frame
  // and not as soon as its worker is done.
  runtime.add_end_of_frame([&added] { added.poll(); }, EndOfFrame::ResourceLoads);
  return added;
}

}  // namespace engine
