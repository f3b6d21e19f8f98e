// A background load of one asset, from a bundle (AssetBundle::LoadAssetAsync) or from the
// built-in resources (Resources::LoadAsync): `asset` is set, or stays empty, once it is done.
#pragma once

#include <memory>
#include <string>

#include "engine/content/asset.h"
#include "engine/object/async_operation.h"

namespace engine {

class AssetRequest final : public AsyncOperation {
 public:
  explicit AssetRequest(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }
  // Empty before the request is done, and when the asset is missing or cannot be read.
  const std::shared_ptr<Asset>& asset() const { return asset_; }
  template <class T>
  std::shared_ptr<T> asset_as() const {
    return engine::asset_as<T>(asset_);
  }

 private:
  friend class AssetBundle;
  friend class Resources;
  std::string name_;
  std::shared_ptr<Asset> asset_;
};

// The names each loader's callers know the request by; the scripts see "engine.ResourceRequest".
using AssetBundleRequest = AssetRequest;
using ResourceRequest = AssetRequest;

}  // namespace engine
