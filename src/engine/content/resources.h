// The built-in resources: files under PACKAGE/Resources/, loaded by name without extension
// ("GameConfig", "UIRoot", "Icon/x"), at once or in the background. A loaded asset is shared: while
// anyone holds it, loading the same file again gives the same object.
#pragma once

#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/asset.h"
#include "engine/content/asset_request.h"
#include "engine/content/asset_types.h"
#include "engine/object/application.h"
#include "engine/object/async_operation.h"

namespace engine {

class Runtime;

class Resources {
 public:
  explicit Resources(const Application& application);
  ~Resources();
  Resources(const Resources&) = delete;
  Resources& operator=(const Resources&) = delete;

  // The asset named `name` (a path below Resources/ without extension); nullptr when there is no
  // such file, or it cannot be read (logged). When several files share the name, the first by
  // file name wins; the typed form takes the first that is a T (a .png is a Sprite and a Texture2D).
  std::shared_ptr<Asset> Load(std::string_view name);
  template <class T>
  std::shared_ptr<T> Load(std::string_view name) {
    for (const auto& file : files_named(name)) {
      if (auto t = asset_as<T>(load_file(file))) return t;
    }
    return nullptr;
  }

  // Every asset in `folder` and its subfolders ("" for all), ordered by path.
  std::vector<std::shared_ptr<Asset>> LoadAll(std::string_view folder);
  template <class T>
  std::vector<std::shared_ptr<T>> LoadAll(std::string_view folder) {
    std::vector<std::shared_ptr<T>> out;
    for (const auto& a : LoadAll(folder)) {
      if (auto t = asset_as<T>(a)) out.push_back(std::move(t));
    }
    return out;
  }

  // Loads in the background: the file is read and decoded on a worker thread and the request
  // completes on the main thread, in a later frame (never before this returns).
  std::shared_ptr<ResourceRequest> LoadAsync(std::string_view name);

  // Forgets the loaded assets nobody holds any more. Assets are freed as soon as their last holder
  // lets go, so this only tidies the name cache; the operation it returns is already done.
  std::shared_ptr<AsyncOperation> UnloadUnusedAssets();

  // Completes the background loads that have finished. The Runtime calls it once a frame.
  void poll();
  size_t pending_count() const { return pending_.size(); }

  // PACKAGE/Resources, as the application's data path says now.
  std::string folder() const;
  // Looks asset names up here; prefabs loaded from here use it for their asset fields.
  std::shared_ptr<AssetResolver> resolver() const;

 private:
  struct Store;
  // Relative paths of the files the name may mean, best first; empty for a name that is unsafe
  // (logged) or names nothing.
  std::vector<std::string> files_named(std::string_view name);
  std::shared_ptr<Asset> load_file(const std::string& relative);

  struct Pending {
    std::shared_ptr<ResourceRequest> request;
    std::string file;             // empty: nothing to load
    std::shared_ptr<Asset> held;  // already loaded when the request was made
    std::future<DecodedAsset> decoded;
  };
  const Application& application_;
  std::shared_ptr<Store> store_;
  std::vector<Pending> pending_;
};

// The built-in resources of an engine instance (its package's Resources/ folder), made on first
// use; background loads complete at the end of a frame.
Resources& resources(Runtime& runtime);

}  // namespace engine
