// The loader of a text asset (.txt, .bytes, .json, .lua.txt) by its address: it wraps a
// K4AssetLoader, held until disposal, and hands on its result as a text asset (empty when the
// asset is of another kind).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "assets/k4_asset_loader.h"
#include "assets/k4_loader.h"
#include "engine/content/asset.h"
#include "engine/object/routine.h"

namespace K4Engine {

class K4TextAssetLoader : public K4Loader {
 public:
  using OnTextAssetLoadFinished = std::function<void(bool isOk, const std::shared_ptr<engine::TextAsset>& text)>;

  std::string TypeName() const override { return "K4Engine.K4TextAssetLoader"; }

  static std::shared_ptr<K4TextAssetLoader> Load(std::string_view url, OnTextAssetLoadFinished callback = {},
                                                 E_LoadMode mode = E_LoadMode::Sync);
  // Not a loader: the built-in resource named after the file name of `url` without folders and
  // extension ("refdata/b_language/language.txt" -> "language"); nullptr when there is none.
  static std::shared_ptr<engine::TextAsset> LoadFromResources(std::string_view url);

  // Empty until done, and once the text asset is destroyed with its bundle.
  std::shared_ptr<engine::TextAsset> textAsset() const { return alive(m_textAsset) ? m_textAsset : nullptr; }
  // The inner asset loader; scripts may read and replace it.
  std::shared_ptr<K4AssetLoader> m_BridgeLoader;

 protected:
  void Init(const std::string& url, const Args& args) override;
  void OnDispose() override;

 private:
  friend class K4Loader;
  K4TextAssetLoader() = default;
  static engine::Routine LoadRoutine(std::shared_ptr<K4TextAssetLoader> self);

  std::shared_ptr<engine::TextAsset> m_textAsset;
};

}  // namespace K4Engine
