// Asset bundles: a bundle file is a zip archive of asset files, each typed by its extension
// (asset_types.h). Bundles load at once or in the background, assets from them likewise; an asset
// loaded twice is one object while the bundle stays loaded. Unloading a bundle with its objects
// destroys every asset loaded from it (engine::Ref to them reads empty).
//
// Outside input: a missing, truncated or damaged bundle file gives no bundle (logged), an entry
// that cannot be decoded gives no asset (logged), never a crash.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/asset.h"
#include "engine/content/asset_request.h"
#include "engine/content/field_context.h"
#include "engine/object/async_operation.h"

namespace engine {

class AssetBundle;

// A background bundle load; `assetBundle` is set (or stays empty) once it is done.
class AssetBundleCreateRequest final : public AsyncOperation {
 public:
  explicit AssetBundleCreateRequest(std::string path) : path_(std::move(path)) {}
  const std::string& path() const { return path_; }
  // The bundle once the request is done; empty before and when it could not be loaded.
  const std::shared_ptr<AssetBundle>& assetBundle() const { return bundle_; }

 private:
  friend class AssetBundle;
  std::string path_;
  std::shared_ptr<AssetBundle> bundle_;
};

class AssetBundle final : public Object {
 public:
  // Opens the bundle file at `path` now. nullptr, with the reason logged, when the file is
  // missing, empty, truncated or not a zip archive.
  static std::shared_ptr<AssetBundle> LoadFromFile(const std::string& path);
  // Opens a bundle held in memory (fuzzing, tests).
  static std::shared_ptr<AssetBundle> LoadFromMemory(std::vector<uint8_t> bytes, std::string name = "memory");
  // Opens the file on a worker thread; the request completes on the main thread in a later frame
  // (never before this returns).
  static std::shared_ptr<AssetBundleCreateRequest> LoadFromFileAsync(const std::string& path);

  // Every bundle loaded and not unloaded yet, in the order they were loaded.
  static std::vector<std::shared_ptr<AssetBundle>> GetAllLoadedAssetBundles();
  static void UnloadAllAssetBundles(bool unloadAllObjects);

  // Completes the background requests whose work has finished. The Runtime calls it once a frame.
  static void PollRequests();
  // Blocks until the background work of every pending request has finished; the requests still
  // complete at the next PollRequests. Tests use it to make a frame's outcome certain.
  static void FinishBackgroundWork();
  static size_t PendingRequestCount();

  ~AssetBundle() override;
  std::string type_name() const override { return "AssetBundle"; }

  // The bundle's name, as assets' paths and cross-bundle references use it ("ui/b_panels"). A
  // bundle loaded from a file is named by its path until its owner names it.
  void SetBundleName(std::string name);
  bool isLoaded() const;

  // The file names of the bundle's assets, in archive order.
  std::vector<std::string> GetAllAssetNames() const;
  bool Contains(std::string_view name) const;

  // The asset named `name`: the file name as packed ("InitialPanel.prefab"), the same ignoring
  // case, or the name without its extension ("InitialPanel"; the first file in archive order).
  // nullptr when the bundle has no such asset or is unloaded; an asset that cannot be decoded is
  // logged and gives nullptr.
  std::shared_ptr<Asset> LoadAsset(std::string_view name);
  // The same, of type T: by a name without extension, the first such file that is a T
  // ("icons" finds icons.spriteatlas as a SpriteAtlas though icons.png comes first).
  template <class T>
  std::shared_ptr<T> LoadAsset(std::string_view name) {
    for (const auto& entry : EntriesNamed(name)) {
      if (auto t = asset_as<T>(LoadAsset(entry))) return t;
    }
    return nullptr;
  }
  // The file names `name` may mean, best first (see LoadAsset); empty when none.
  std::vector<std::string> EntriesNamed(std::string_view name) const;
  // Decodes on a worker thread; completes on the main thread in a later frame.
  std::shared_ptr<AssetBundleRequest> LoadAssetAsync(std::string_view name);
  // Every asset that can be decoded, in archive order.
  std::vector<std::shared_ptr<Asset>> LoadAllAssets();

  // Closes the bundle: no more assets load from it. With `unloadAllLoadedObjects` every asset
  // loaded from it is destroyed too; without, those stay alive while someone holds them.
  void Unload(bool unloadAllLoadedObjects);

  // Finds an asset by the names a data file may use: an asset of this bundle (as LoadAsset) or
  // "bundle/name/asset" of any loaded bundle. Safe on any thread.
  std::shared_ptr<AssetResolver> resolver() const;

  struct Contents;  // the archive and the loaded objects, shared with background work

 private:
  explicit AssetBundle(std::shared_ptr<Contents> contents);
  static std::shared_ptr<AssetBundle> Make(std::shared_ptr<Contents> contents);
  std::shared_ptr<Contents> contents_;
};

}  // namespace engine
