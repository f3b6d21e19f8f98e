#include "engine/content/asset_bundle.h"

#include <algorithm>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "engine/base/logger.h"
#include "engine/base/strings.h"
#include "engine/content/sprite_atlas.h"
#include "engine/content/zip_archive.h"
#include "engine/object/runtime.h"

namespace engine {

namespace {

// Assets that name other assets (an atlas its texture) decode them in turn; this stack, one per
// thread, stops a file that names itself, directly or in a ring, and bounds the nesting.
struct DecodingStack {
  static constexpr size_t kMaxDepth = 8;
  std::vector<std::pair<const void*, std::string>> entries;
};
thread_local DecodingStack t_decoding;

}  // namespace

struct AssetBundle::Contents final : AssetResolver, std::enable_shared_from_this<Contents> {
  explicit Contents(std::unique_ptr<ZipArchive> zip, std::string bundle_name)
      : name(std::move(bundle_name)), archive(std::move(zip)), names(archive->names()) {
    for (size_t i = 0; i < names.size(); ++i) {
      exact.emplace(names[i], i);
      by_lower.emplace(ascii_lower(names[i]), i);  // emplace keeps the first of equal keys
      by_stem[ascii_lower(asset_name_for(names[i]))].push_back(i);
    }
  }

  std::string bundle_name() const {
    std::lock_guard lock(mutex);
    return name;
  }
  bool unloaded() const {
    std::lock_guard lock(mutex);
    return archive == nullptr;
  }

  // The entry `asset` means: its exact file name, the same ignoring case, or its name without
  // the extension. The tables never change after construction, so no lock is needed.
  std::optional<std::string> find_entry(std::string_view asset) const {
    if (auto it = exact.find(std::string(asset)); it != exact.end()) return names[it->second];
    const std::string l = ascii_lower(asset);
    if (auto it = by_lower.find(l); it != by_lower.end()) return names[it->second];
    if (auto it = by_stem.find(l); it != by_stem.end()) return names[it->second.front()];
    return std::nullopt;
  }
  // Every entry `asset` may mean: the one find_entry gives, or all with that name without extension.
  std::vector<std::string> entries_named(std::string_view asset) const {
    if (auto it = exact.find(std::string(asset)); it != exact.end()) return {names[it->second]};
    const std::string l = ascii_lower(asset);
    if (auto it = by_lower.find(l); it != by_lower.end()) return {names[it->second]};
    std::vector<std::string> out;
    if (auto it = by_stem.find(l); it != by_stem.end()) {
      for (size_t i : it->second) out.push_back(names[i]);
    }
    return out;
  }

  // The asset in `entry`, decoded once and shared while the bundle is loaded. Safe on any thread;
  // no lock is held while reading or decoding.
  DecodedAsset load(const std::string& entry) {
    std::shared_ptr<const ZipArchive> zip;
    std::string bundle;
    {
      std::lock_guard lock(mutex);
      if (!archive) return {nullptr, "the bundle is unloaded"};
      if (auto it = loaded.find(entry); it != loaded.end()) return {it->second, {}};
      zip = archive;
      bundle = name;
    }
    auto& stack = t_decoding.entries;
    for (const auto& [owner, e] : stack) {
      if (owner == this && e == entry) return {nullptr, "the asset refers to itself"};
    }
    if (stack.size() >= DecodingStack::kMaxDepth) return {nullptr, "assets name each other too deeply"};
    std::string error;
    auto bytes = zip->read_string(entry, &error);
    if (!bytes) return {nullptr, error};
    const std::string source = bundle + "/" + entry;
    DecodedAsset decoded;
    stack.emplace_back(this, entry);
    try {
      decoded = decode_asset(entry, std::move(*bytes), source, shared_from_this());
    } catch (const std::exception& e) {
      decoded = {nullptr, e.what()};
    }
    stack.pop_back();
    if (!decoded.asset) return decoded;
    decoded.asset->set_path(source);
    if (auto prefab = std::dynamic_pointer_cast<PrefabAsset>(decoded.asset)) prefab->set_assets(weak_resolver());
    std::lock_guard lock(mutex);
    if (!archive) return {nullptr, "the bundle was unloaded while the asset loaded"};
    // Another thread may have decoded the same entry meanwhile: one object per entry.
    auto [it, inserted] = loaded.emplace(entry, decoded.asset);
    return {it->second, {}};
  }

  std::shared_ptr<Asset> resolve(std::string_view asset) override;

  // What prefabs of the bundle keep: it does not keep the bundle's contents alive.
  std::shared_ptr<AssetResolver> weak_resolver() {
    struct Weak final : AssetResolver {
      std::weak_ptr<Contents> contents;
      std::shared_ptr<Asset> resolve(std::string_view asset) override {
        auto c = contents.lock();
        return c ? c->resolve(asset) : nullptr;
      }
    };
    auto w = std::make_shared<Weak>();
    w->contents = weak_from_this();
    return w;
  }

  // Closes the archive and hands back what was loaded.
  std::map<std::string, std::shared_ptr<Asset>> close() {
    std::lock_guard lock(mutex);
    archive.reset();
    return std::move(loaded);
  }

  mutable std::mutex mutex;  // guards name, archive and loaded
  std::string name;
  std::shared_ptr<const ZipArchive> archive;  // empty once unloaded
  std::map<std::string, std::shared_ptr<Asset>> loaded;
  const std::vector<std::string> names;
  std::unordered_map<std::string, size_t> exact, by_lower;
  std::unordered_map<std::string, std::vector<size_t>> by_stem;  // in archive order
};

namespace {

// The process's loaded bundles. Never destroyed: bundles held by other statics unregister in
// their destructors, and workers still running at exit may look bundles up.
struct Registry {
  std::mutex mutex;  // workers look bundles up by name
  struct Loaded {
    std::weak_ptr<AssetBundle> bundle;
    std::weak_ptr<AssetBundle::Contents> contents;
  };
  std::vector<Loaded> loaded;
};

Registry& registry() {
  static Registry* r = new Registry;
  return *r;
}

// Background requests, main thread only. Destroyed at exit, which waits for their workers.
struct Pending {
  std::future<void> work;          // not valid: nothing runs in the background
  std::function<void()> complete;  // on the main thread, once the work is done
};

std::vector<Pending>& pending_requests() {
  static std::vector<Pending> p;
  return p;
}

// Marks an engine instance whose end of frame completes the bundle requests.
struct BundleRequestPolling {};

// A new request: the current engine instance completes it at the end of a frame.
void add_request(Pending p) {
  if (Runtime* rt = Runtime::current(); rt && !rt->find_subsystem<BundleRequestPolling>()) {
    rt->add_subsystem(std::make_unique<BundleRequestPolling>());
    rt->add_end_of_frame(
        [rt] {
          if (rt->waits_for_background_work()) AssetBundle::FinishBackgroundWork();
          AssetBundle::PollRequests();
        },
        EndOfFrame::BundleLoads);
  }
  pending_requests().push_back(std::move(p));
}

std::vector<std::shared_ptr<AssetBundle::Contents>> loaded_contents() {
  auto& s = registry();
  std::lock_guard lock(s.mutex);
  std::vector<std::shared_ptr<AssetBundle::Contents>> out;
  for (const auto& l : s.loaded) {
    if (auto c = l.contents.lock()) out.push_back(std::move(c));
  }
  return out;
}

void log_failure(const std::string& bundle, const std::string& entry, const std::string& error) {
  log().error("AssetBundle '" + bundle + "': cannot load '" + entry + "': " + error);
}

}  // namespace

std::shared_ptr<Asset> AssetBundle::Contents::resolve(std::string_view asset) {
  if (auto entry = find_entry(asset)) {
    DecodedAsset d = load(*entry);
    if (!d.asset) log_failure(bundle_name(), *entry, d.error);
    return d.asset;
  }
  // "bundle/path/asset": an asset of another loaded bundle.
  const size_t slash = asset.find_last_of('/');
  if (slash == std::string_view::npos) return nullptr;
  const std::string bundle = ascii_lower(asset.substr(0, slash));
  for (const auto& other : loaded_contents()) {
    if (ascii_lower(other->bundle_name()) != bundle) continue;
    auto entry = other->find_entry(asset.substr(slash + 1));
    if (!entry) return nullptr;
    DecodedAsset d = other->load(*entry);
    if (!d.asset) log_failure(bundle, *entry, d.error);
    return d.asset;
  }
  return nullptr;
}

AssetBundle::AssetBundle(std::shared_ptr<Contents> contents) : Object(contents->name), contents_(std::move(contents)) {}

std::shared_ptr<AssetBundle> AssetBundle::Make(std::shared_ptr<Contents> contents) {
  std::shared_ptr<AssetBundle> bundle(new AssetBundle(contents));
  auto& s = registry();
  std::lock_guard lock(s.mutex);
  std::erase_if(s.loaded, [](const Registry::Loaded& l) { return l.contents.expired(); });
  s.loaded.push_back({bundle, contents});
  return bundle;
}

AssetBundle::~AssetBundle() { Unload(false); }

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::string& path) {
  std::string error;
  auto zip = ZipArchive::Open(path, &error);
  if (!zip) {
    log().error("AssetBundle: " + error);
    return nullptr;
  }
  return Make(std::make_shared<Contents>(std::move(zip), path));
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromMemory(std::vector<uint8_t> bytes, std::string name) {
  std::string error;
  auto zip = ZipArchive::OpenBytes(std::move(bytes), &error);
  if (!zip) {
    log().error("AssetBundle '" + name + "': " + error);
    return nullptr;
  }
  return Make(std::make_shared<Contents>(std::move(zip), std::move(name)));
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(const std::string& path) {
  auto request = std::make_shared<AssetBundleCreateRequest>(path);
  struct Opened {
    std::unique_ptr<ZipArchive> zip;
    std::string error;
  };
  auto opened = std::make_shared<Opened>();
  Pending p;
  p.work = std::async(std::launch::async, [path, opened] { opened->zip = ZipArchive::Open(path, &opened->error); });
  p.complete = [request, opened] {
    if (opened->zip) {
      request->bundle_ = Make(std::make_shared<Contents>(std::move(opened->zip), request->path()));
    } else {
      log().error("AssetBundle: " + opened->error);
    }
    request->complete();
  };
  add_request(std::move(p));
  return request;
}

std::vector<std::shared_ptr<AssetBundle>> AssetBundle::GetAllLoadedAssetBundles() {
  auto& s = registry();
  std::lock_guard lock(s.mutex);
  std::vector<std::shared_ptr<AssetBundle>> out;
  for (const auto& l : s.loaded) {
    if (auto b = l.bundle.lock()) out.push_back(std::move(b));
  }
  return out;
}

void AssetBundle::UnloadAllAssetBundles(bool unloadAllObjects) {
  for (const auto& b : GetAllLoadedAssetBundles()) b->Unload(unloadAllObjects);
}

void AssetBundle::PollRequests() {
  auto& pending = pending_requests();
  std::vector<Pending> ready;
  for (auto it = pending.begin(); it != pending.end();) {
    if (!it->work.valid() || it->work.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
      ready.push_back(std::move(*it));
      it = pending.erase(it);
    } else {
      ++it;
    }
  }
  // Completion listeners may start new requests: they run once the list is settled.
  for (auto& p : ready) {
    if (p.work.valid()) p.work.get();
    p.complete();
  }
}

void AssetBundle::FinishBackgroundWork() {
  for (auto& p : pending_requests()) {
    if (p.work.valid()) p.work.wait();
  }
}

size_t AssetBundle::PendingRequestCount() { return pending_requests().size(); }

void AssetBundle::SetBundleName(std::string name) {
  {
    std::lock_guard lock(contents_->mutex);
    contents_->name = name;
  }
  set_name(std::move(name));
}

bool AssetBundle::isLoaded() const { return !contents_->unloaded(); }

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
  return isLoaded() ? contents_->names : std::vector<std::string>{};
}

std::vector<std::string> AssetBundle::EntriesNamed(std::string_view name) const {
  return isLoaded() ? contents_->entries_named(name) : std::vector<std::string>{};
}

bool AssetBundle::Contains(std::string_view name) const { return isLoaded() && contents_->find_entry(name); }

std::shared_ptr<Asset> AssetBundle::LoadAsset(std::string_view name) {
  if (!isLoaded()) return nullptr;
  auto entry = contents_->find_entry(name);
  if (!entry) return nullptr;
  DecodedAsset d = contents_->load(*entry);
  if (!d.asset) log_failure(contents_->bundle_name(), *entry, d.error);
  return d.asset;
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAssetAsync(std::string_view name) {
  auto request = std::make_shared<AssetBundleRequest>(std::string(name));
  Pending p;
  auto entry = isLoaded() ? contents_->find_entry(name) : std::nullopt;
  if (entry) {
    auto result = std::make_shared<DecodedAsset>();
    auto contents = contents_;
    p.work = std::async(std::launch::async, [contents, e = *entry, result] { *result = contents->load(e); });
    p.complete = [request, contents, e = *entry, result] {
      // Unloaded meanwhile: the asset, if it was made, belongs to nobody.
      if (result->asset && !contents->unloaded()) {
        request->asset_ = std::move(result->asset);
      } else if (!result->asset) {
        log_failure(contents->bundle_name(), e, result->error);
      }
      request->complete();
    };
  } else {
    p.complete = [request] { request->complete(); };
  }
  add_request(std::move(p));
  return request;
}

std::vector<std::shared_ptr<Asset>> AssetBundle::LoadAllAssets() {
  std::vector<std::shared_ptr<Asset>> out;
  for (const auto& name : GetAllAssetNames()) {
    if (auto a = LoadAsset(name)) out.push_back(std::move(a));
  }
  return out;
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
  if (contents_->unloaded()) return;
  auto loaded = contents_->close();
  {
    auto& s = registry();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.loaded, [&](const Registry::Loaded& l) {
      auto c = l.contents.lock();
      return !c || c == contents_;
    });
  }
  if (!unloadAllLoadedObjects) return;
  for (const auto& [entry, asset] : loaded) {
    // A .png loads as a sprite over its texture: both are the file's objects.
    if (auto sprite = std::dynamic_pointer_cast<Sprite>(asset); sprite && sprite->texture()) {
      sprite->texture()->Destroy();
    }
    asset->Destroy();
  }
}

std::shared_ptr<AssetResolver> AssetBundle::resolver() const { return contents_->weak_resolver(); }

}  // namespace engine
