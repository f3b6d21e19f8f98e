// The asset loaders for scripts: host.K4Engine.K4Loader (the shared, counted loaders and their
// collection) and the concrete loaders, each with a static Load(url, callback, mode) whose
// callback is a Lua function called with (isOk, object); and the engine's asset types the loaders
// hand out that no other module binds (bundles, sprite atlases, audio clips and mixers).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "assets/k4_asset_bundle_loader.h"
#include "assets/k4_asset_loader.h"
#include "assets/k4_audio_clip_loader.h"
#include "assets/k4_audio_mixer_loader.h"
#include "assets/k4_loader.h"
#include "assets/k4_material_loader.h"
#include "assets/k4_sprite_atlas_loader.h"
#include "assets/k4_text_asset_loader.h"
#include "engine/content/asset_bundle.h"
#include "engine/content/audio_clip.h"
#include "engine/content/audio_mixer.h"
#include "engine/content/sprite_atlas.h"
#include "script/bindings/script_callback.h"
#include "script/bridge/bridge.h"

namespace kel::bindings {

using namespace K4Engine;

namespace {

using bridge::Binder;
using bridge::LuaFunction;
using bridge::Pushed;
using Mode = K4Loader::E_LoadMode;
using OptionalFunction = std::optional<LuaFunction>;
using OptionalMode = std::optional<Mode>;

// A list of shared objects as a Lua sequence (1-based, as scripts iterate it).
template <class T>
Pushed push_sequence(lua_State* L, const std::vector<std::shared_ptr<T>>& items) {
  lua_createtable(L, static_cast<int>(items.size()), 0);
  lua_Integer i = 1;
  for (const auto& item : items) {
    bridge::push_shared(L, item);
    lua_rawseti(L, -2, i++);
  }
  return Pushed{1};
}

void bind_asset_types(Binder& b) {
  b.Class<engine::AssetBundle, engine::Object>("engine.AssetBundle")
      .property("isLoaded", &engine::AssetBundle::isLoaded)
      .method("GetAllAssetNames", [](const engine::AssetBundle& ab) { return ab.GetAllAssetNames(); })
      .method("Contains", [](const engine::AssetBundle& ab, std::string_view name) { return ab.Contains(name); })
      .method("LoadAsset", [](engine::AssetBundle& ab, std::string_view name) { return ab.LoadAsset(name); });
  b.Class<engine::SpriteAtlas, engine::Asset>("engine.SpriteAtlas")
      .property("spriteCount", &engine::SpriteAtlas::spriteCount)
      .property("texture", [](const engine::SpriteAtlas& a) { return a.texture(); })
      .method("GetSprite", [](const engine::SpriteAtlas& a, std::string_view name) { return a.GetSprite(name); })
      .method("GetSprites",
              [](const engine::SpriteAtlas& a, lua_State* L) { return push_sequence(L, a.GetSprites()); });
  b.Class<engine::AudioClip, engine::Asset>("engine.AudioClip")
      .property("channels", &engine::AudioClip::channels)
      .property("frequency", &engine::AudioClip::frequency)
      .property("samples", &engine::AudioClip::samples)
      .property("length", &engine::AudioClip::length);
  b.Class<engine::AudioMixerGroup, engine::Asset>("engine.AudioMixerGroup")
      .property("groupPath", [](const engine::AudioMixerGroup& g) { return g.groupPath(); })
      .field<&engine::AudioMixerGroup::volume>("volume");
  b.Class<engine::AudioMixer, engine::Asset>("engine.AudioMixer")
      .method("FindMatchingGroups", [](const engine::AudioMixer& m, std::string_view subPath,
                                       lua_State* L) { return push_sequence(L, m.FindMatchingGroups(subPath)); })
      .property("groups", [](const engine::AudioMixer& m, lua_State* L) { return push_sequence(L, m.groups()); });
}

void bind_loader_core(Binder& b) {
  b.Class<K4Loader>("K4Engine.K4Loader")
      .property("RefCount", &K4Loader::RefCount)
      .property("Result", &K4Loader::Result)
      .property("IsDone", &K4Loader::IsDone)
      .property("URL", [](const K4Loader& l) { return l.URL(); })
      .property("StartTime", &K4Loader::StartTime)
      .property("IsDisposing", &K4Loader::IsDisposing)
      .method<&K4Loader::Release>("Release")
      .method<&K4Loader::Dispose>("Dispose")
      .method("ForceDispose", [](K4Loader& l) { l.ForceDispose(); })
      .function("ClearAll", [] { K4Loader::ClearAll(); })
      .function("CheckReUsed", [](const std::shared_ptr<K4Loader>& loader) { return K4Loader::CheckReUsed(loader); })
      .function("CheckGarbageCollect", [] { K4Loader::CheckGarbageCollect(); })
      .function("ForceDisposeUnused", [] { K4Loader::ForceDisposeUnused(); })
      .static_property("GcIntervalTime", [] { return K4Loader::GcIntervalTime(); })
      .constant("LoaderDisposeTime", K4Loader::LoaderDisposeTime);
  b.Enum<Mode>("K4Engine.K4Loader.E_LoadMode", {{"Sync", Mode::Sync}, {"Async", Mode::Async}});
}

void bind_bundle_and_asset_loaders(Binder& b) {
  using AB = K4AssetBundleLoader;
  b.Class<AB, K4Loader>("K4Engine.K4AssetBundleLoader")
      .function("Load",
                [](std::string_view url, OptionalFunction callback, OptionalMode mode) {
                  return AB::Load(url,
                                  script_callback<bool, const std::shared_ptr<engine::AssetBundle>&>(
                                      std::move(callback), "K4AssetBundleLoader.Load"),
                                  mode.value_or(Mode::Sync));
                })
      .function("PreLoadManifestFiles",
                [](std::optional<std::vector<std::string>> fileNames) { AB::PreLoadManifestFiles(fileNames); })
      .function("UnLoadManifestFile", [] { AB::UnLoadManifestFile(); })
      .static_property("HasLoadedManifestFile", [] { return AB::HasLoadedManifestFile(); })
      .property("ab", [](const AB& l) { return l.ab(); });

  b.Class<K4AssetLoader, K4Loader>("K4Engine.K4AssetLoader")
      .function("Load",
                [](std::string_view url, OptionalFunction callback, OptionalMode mode) {
                  return K4AssetLoader::Load(url,
                                             script_callback<bool, const std::shared_ptr<engine::Object>&>(
                                                 std::move(callback), "K4AssetLoader.Load"),
                                             mode.value_or(Mode::Sync));
                })
      .property("EngineAsset", [](const K4AssetLoader& l) { return l.EngineAsset(); })
      .property("abLoader", [](const K4AssetLoader& l) { return l.abLoader(); });
}

void bind_typed_loaders(Binder& b) {
  using Text = K4TextAssetLoader;
  b.Class<Text, K4Loader>("K4Engine.K4TextAssetLoader")
      .function("Load",
                [](std::string_view url, OptionalFunction callback, OptionalMode mode) {
                  return Text::Load(url,
                                    script_callback<bool, const std::shared_ptr<engine::TextAsset>&>(
                                        std::move(callback), "K4TextAssetLoader.Load"),
                                    mode.value_or(Mode::Sync));
                })
      .function("LoadFromResources", [](std::string_view url) { return Text::LoadFromResources(url); })
      .property("textAsset", [](const Text& l) { return l.textAsset(); })
      .property(
          "m_BridgeLoader", [](const Text& l) { return l.m_BridgeLoader; },
          [](Text& l, std::shared_ptr<K4AssetLoader> loader) { l.m_BridgeLoader = std::move(loader); });

  b.Class<K4SpriteAtlasLoader, K4Loader>("K4Engine.K4SpriteAtlasLoader")
      .function("Load",
                [](std::string_view url, OptionalFunction callback, OptionalMode mode) {
                  return K4SpriteAtlasLoader::Load(url,
                                                   script_callback<bool, const std::shared_ptr<engine::SpriteAtlas>&>(
                                                       std::move(callback), "K4SpriteAtlasLoader.Load"),
                                                   mode.value_or(Mode::Sync));
                })
      .property("SptAtlas", [](const K4SpriteAtlasLoader& l) { return l.SptAtlas(); });

  b.Class<K4MaterialLoader, K4Loader>("K4Engine.K4MaterialLoader")
      .function("Load",
                [](std::string_view url, OptionalFunction callback, OptionalMode mode) {
                  return K4MaterialLoader::Load(url,
                                                script_callback<bool, const std::shared_ptr<engine::Material>&>(
                                                    std::move(callback), "K4MaterialLoader.Load"),
                                                mode.value_or(Mode::Sync));
                })
      .property("mat", [](const K4MaterialLoader& l) { return l.mat(); });

  b.Class<K4AudioClipLoader, K4Loader>("K4Engine.K4AudioClipLoader")
      .function("Load",
                [](std::string_view url, OptionalFunction callback, OptionalMode mode) {
                  return K4AudioClipLoader::Load(url,
                                                 script_callback<bool, const std::shared_ptr<engine::AudioClip>&>(
                                                     std::move(callback), "K4AudioClipLoader.Load"),
                                                 mode.value_or(Mode::Sync));
                })
      .property("audioClip", [](const K4AudioClipLoader& l) { return l.audioClip(); });

  // No instances: the mixer is held by the class for the rest of the process.
  using Mixer = K4AudioMixerLoader;
  b.Static("K4Engine.K4AudioMixerLoader")
      .function("AudioMixerInit", [] { Mixer::AudioMixerInit(); })
      .static_property("audioMixer", [] { return Mixer::audioMixer(); })
      .static_property("mixerGroup", [](lua_State* L) { return push_sequence(L, Mixer::mixerGroup()); })
      .static_property("HasMixerGroups", [] { return Mixer::HasMixerGroups(); });
}

}  // namespace

void BindAssets(Binder& b) {
  bind_asset_types(b);
  bind_loader_core(b);
  bind_bundle_and_asset_loaders(b);
  bind_typed_loaders(b);
}

}  // namespace kel::bindings
