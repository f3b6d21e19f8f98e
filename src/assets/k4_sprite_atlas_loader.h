// The loader of a sprite atlas (.spriteatlas) by its address. Its inner K4AssetLoader is never
// released, so the atlas's bundle stays loaded until the loaders are cleared.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "assets/k4_asset_loader.h"
#include "assets/k4_loader.h"
#include "engine/content/sprite_atlas.h"
#include "engine/object/component.h"
#include "engine/object/routine.h"

namespace K4Engine {

class K4SpriteAtlasLoader : public K4Loader {
 public:
  using OnSpriteAtlasLoadFinished = std::function<void(bool isOk, const std::shared_ptr<engine::SpriteAtlas>& mat)>;

  std::string TypeName() const override { return "K4Engine.K4SpriteAtlasLoader"; }

  // Gives the behaviour the load routines run on (the shell's main component), or nullptr to run
  // them as plain routines. The host sets it once at start (PrepareHost).
  using RoutineOwner = engine::Behaviour* (*)();
  static void SetRoutineOwner(RoutineOwner owner);

  static std::shared_ptr<K4SpriteAtlasLoader> Load(std::string_view url, OnSpriteAtlasLoadFinished callback = {},
                                                   E_LoadMode mode = E_LoadMode::Sync);

  // Empty until done, and once the atlas is destroyed with its bundle.
  std::shared_ptr<engine::SpriteAtlas> SptAtlas() const { return alive(m_SptAtlas) ? m_SptAtlas : nullptr; }

 protected:
  void Init(const std::string& url, const Args& args) override;

 private:
  friend class K4Loader;
  K4SpriteAtlasLoader() = default;
  static engine::Routine LoadRoutine(std::shared_ptr<K4SpriteAtlasLoader> self);

  std::shared_ptr<engine::SpriteAtlas> m_SptAtlas;
};

}  // namespace K4Engine
