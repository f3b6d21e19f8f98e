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
  // Reserves the array part for all items at once, so that filling it does not regrow the table.
  // An empty list gives an empty table, not nil, and scripts can loop over the result without a
  // test.
  lua_createtable(L, static_cast<int>(items.size()), 0);
  // Starts at 1 so that ipairs and # work on the result: three items land at 1, 2 and 3. The host
  // arrays of the ASCII bindings count from 0 instead.
  lua_Integer i = 1;
  for (const auto& item : items) {
    bridge::push_shared(L, item);
    // The item was just pushed on top, which puts the table at -2. lua_rawseti pops the item, so
    // the table is on top again for the next round and at the end.
    lua_rawseti(L, -2, i++);
  }
  // Tells the bridge that one result is already on the stack, so the return value itself is not
  // converted. The table is a snapshot: adding or removing entries in Lua does not change the C++
  // list, though the objects in it are shared.
  return Pushed{1};
}

// None of these types gets a constructor here; scripts receive the objects from loaders or from
// other assets. A mixer group's volume is the one member bound as a field, while the rest are
// getters and methods.
void bind_asset_types(Binder& b) {
  b.Class<engine::AssetBundle, engine::Object>(
       "engine.AssetBundle",
       "An asset bundle: a zip archive of assets loaded from the package or the downloaded content.")
      .property("isLoaded", "Whether the bundle is still loaded.", &engine::AssetBundle::isLoaded)
      .method("GetAllAssetNames", "The names of every asset in the bundle.",
              [](const engine::AssetBundle& ab) { return ab.GetAllAssetNames(); })
      .method("Contains", {"Whether the bundle holds an asset of that name.", "name"},
              [](const engine::AssetBundle& ab, std::string_view name) { return ab.Contains(name); })
      .method("LoadAsset", {"Loads the asset of that name from the bundle; nil when it has none.", "name"},
              [](engine::AssetBundle& ab, std::string_view name) { return ab.LoadAsset(name); });
  // The two sprite methods fail differently: GetSprite gives nil for an unknown name, while
  // GetSprites always gives a table, empty when the atlas has no sprites.
  b.Class<engine::SpriteAtlas, engine::Asset>("engine.SpriteAtlas",
                                              "A sprite atlas: one texture cut into named sprites.")
      .property("spriteCount", "The number of sprites.", &engine::SpriteAtlas::spriteCount)
      .property("texture", "The atlas's texture.", [](const engine::SpriteAtlas& a) { return a.texture(); })
      .method("GetSprite", {"The sprite of that name; nil when there is none.", "name"},
              [](const engine::SpriteAtlas& a, std::string_view name) { return a.GetSprite(name); })
      .method("GetSprites", {"Every sprite of the atlas, as a Lua sequence (from 1).", nullptr, "engine.Sprite[]"},
              [](const engine::SpriteAtlas& a, lua_State* L) { return push_sequence(L, a.GetSprites()); });
  // With samples counted in frames, the channel count plays no part in the duration: 88200 samples
  // at 44100 Hz last 2 seconds, in mono and stereo alike.
  b.Class<engine::AudioClip, engine::Asset>("engine.AudioClip", "A sound decoded for playing.")
      .property("channels", "The number of channels.", &engine::AudioClip::channels)
      .property("frequency", "The sample rate in hertz.", &engine::AudioClip::frequency)
      .property("samples", "The length in sample frames.", &engine::AudioClip::samples)
      .property("length", "The length in seconds.", &engine::AudioClip::length);
  b.Class<engine::AudioMixerGroup, engine::Asset>("engine.AudioMixerGroup",
                                                  "An output group of the audio mixer (music, effects, ...).")
      .property("groupPath", "The group's path in the mixer (\"Master/Music\").",
                [](const engine::AudioMixerGroup& g) { return g.groupPath(); })
      .field<&engine::AudioMixerGroup::volume>("volume", "The group's volume, 0 to 1.");
  // Both ways of listing groups give a sequence, even for a single match, so a script that wants
  // one group takes element 1 and must expect nil when nothing matched.
  b.Class<engine::AudioMixer, engine::Asset>("engine.AudioMixer",
                                             "The audio mixer: the tree of output groups sources play into.")
      .method("FindMatchingGroups",
              {"The groups whose path contains that text, as a Lua sequence (from 1).", "subPath: string",
               "engine.AudioMixerGroup[]"},
              [](const engine::AudioMixer& m, std::string_view subPath, lua_State* L) {
                // The lua_State comes from the bridge and is needed to build the table; the script
                // passes only subPath, as the signature text shows.
                return push_sequence(L, m.FindMatchingGroups(subPath));
              })
      .property("groups",
                {"Every group of the mixer, as a Lua sequence (from 1).", nullptr, "engine.AudioMixerGroup[]"},
                [](const engine::AudioMixer& m, lua_State* L) { return push_sequence(L, m.groups()); });
}

// Binds the base class whose members serve the concrete loaders below. The life of a loader runs
// from Load, through Release once per hold, to a wait with no holders, and ends in
// CheckGarbageCollect or ForceDisposeUnused. During that wait CheckReUsed can still bring it back.
void bind_loader_core(Binder& b) {
  // GcIntervalTime is bound with a getter and so is read again at each access, whereas
  // LoaderDisposeTime is a constant whose value is taken once, when the class is registered.
  // Anything that can change at run time has to be bound the first way.
  b.Class<K4Loader>("K4Engine.K4Loader",
                    "A loader shared per address and counted: Load returns the same loader while it lives; Release "
                    "gives up one hold.")
      .property("RefCount", "How many holders the loader has.", &K4Loader::RefCount)
      .property("Result", "Whether the load succeeded (once IsDone).", &K4Loader::Result)
      .property("IsDone", "Whether the load has ended, well or not.", &K4Loader::IsDone)
      .property("URL", "The address it loads.", [](const K4Loader& l) { return l.URL(); })
      .property("StartTime", "When the load started, in seconds of real time.", &K4Loader::StartTime)
      .property("IsDisposing", "Whether the loader is waiting to be disposed (no holders left).",
                &K4Loader::IsDisposing)
      .method<&K4Loader::Release>(
          "Release",
          "Gives up one hold; with none left, a collection disposes the loader a second later at the earliest.")
      .method<&K4Loader::Dispose>("Dispose", "Disposes the loader once nothing holds it.")
      .method("ForceDispose", "Disposes the loader now, holders or not.", [](K4Loader& l) { l.ForceDispose(); })
      .function("ClearAll", "Forgets every loader without disposing any (a re-entry does this first).",
                [] { K4Loader::ClearAll(); })
      .function(
          "CheckReUsed",
          {"Takes a loader that waits for disposal back into use (one more hold); whether it was waiting.", "loader"},
          [](const std::shared_ptr<K4Loader>& loader) { return K4Loader::CheckReUsed(loader); })
      .function("CheckGarbageCollect",
                "Disposes the loaders released long enough ago; the main component calls it each frame.",
                [] { K4Loader::CheckGarbageCollect(); })
      .function("ForceDisposeUnused", "Disposes every loader nothing holds, now.",
                [] { K4Loader::ForceDisposeUnused(); })
      .static_property("GcIntervalTime", "Seconds between two collections of unused loaders.",
                       [] { return K4Loader::GcIntervalTime(); })
      .constant("LoaderDisposeTime", "Seconds a released loader waits before a collection disposes it.",
                K4Loader::LoaderDisposeTime);
  // Scripts pass these values as the last argument of the Load functions. Each of those takes the
  // mode as optional and falls back to Sync when it is left out.
  b.Enum<Mode>("K4Engine.K4Loader.E_LoadMode",
               "How a loader loads: Sync (done before Load returns, where it can be) or Async (over the next frames).",
               {{"Sync", Mode::Sync}, {"Async", Mode::Async}});
}

// These two loaders form the lower layers: the asset loader works on top of a bundle loader, which
// it exposes as abLoader, and the text loader in turn reads through an asset loader.
void bind_bundle_and_asset_loaders(Binder& b) {
  using AB = K4AssetBundleLoader;
  // Load is a static function that returns a loader, while `ab` belongs to that loader and is nil
  // until a bundle has been loaded. The manifest functions act on the class as a whole, not on one
  // loader.
  b.Class<AB, K4Loader>("K4Engine.K4AssetBundleLoader",
                        "Loads an asset bundle, the bundles it depends on first (from the manifest).")
      .function("Load",
                {"The shared loader of a bundle (an address such as \"ui/b_panels\"); callback(isOk, bundle) runs when "
                 "it is done.",
                 "url, callback, mode"},
                [](std::string_view url, OptionalFunction callback, OptionalMode mode) {
                  // The types given to script_callback fix what Lua receives: a boolean, then the
                  // bundle. The callback may be left out. In Sync mode, which is the default, it
                  // can run before Load returns, so a callback must not count on the variable that
                  // is to receive the loader being set already.
                  return AB::Load(url,
                                  script_callback<bool, const std::shared_ptr<engine::AssetBundle>&>(
                                      std::move(callback), "K4AssetBundleLoader.Load"),
                                  mode.value_or(Mode::Sync));
                })
      .function("PreLoadManifestFiles",
                {"Reads the bundle manifest from these manifest bundles (default \"android\").", "fileNames"},
                [](std::optional<std::vector<std::string>> fileNames) { AB::PreLoadManifestFiles(fileNames); })
      .function("UnLoadManifestFile", "Forgets the bundle manifest (the dependency table).",
                [] { AB::UnLoadManifestFile(); })
      .static_property("HasLoadedManifestFile", "Whether the bundle manifest has been read.",
                       [] { return AB::HasLoadedManifestFile(); })
      .property("ab", "The loaded bundle, or nil.", [](const AB& l) { return l.ab(); });

  // An address here has one part more than a bundle's: "entrance/assets/InitialPanel.prefab" names
  // the asset as well as the place it is loaded from.
  b.Class<K4AssetLoader, K4Loader>("K4Engine.K4AssetLoader",
                                   "Loads one asset from a bundle: an address \"bundle/path/NAME.ext\".")
      .function("Load",
                {"The shared loader of an asset (\"entrance/assets/InitialPanel.prefab\"); callback(isOk, asset) runs "
                 "when it is done.",
                 "url, callback, mode"},
                [](std::string_view url, OptionalFunction callback, OptionalMode mode) {
                  // The callback gets the asset under the base type engine::Object, because an
                  // address can name an asset of any kind. The typed loaders below have the same
                  // shape with a narrower type.
                  return K4AssetLoader::Load(url,
                                             script_callback<bool, const std::shared_ptr<engine::Object>&>(
                                                 std::move(callback), "K4AssetLoader.Load"),
                                             mode.value_or(Mode::Sync));
                })
      .property("EngineAsset", "The loaded asset, or nil.", [](const K4AssetLoader& l) { return l.EngineAsset(); })
      .property("abLoader", "The loader of the asset's bundle.", [](const K4AssetLoader& l) { return l.abLoader(); });
}

// All four loaders follow one pattern: a static Load with an optional callback and mode, and a
// getter for the finished object. A new typed loader should keep the same argument order, since
// scripts call them all alike.
void bind_typed_loaders(Binder& b) {
  using Text = K4TextAssetLoader;
  // Load and LoadFromResources return different things. The first gives a counted loader that the
  // script has to Release; the second gives the text asset itself, with no loader, no callback and
  // nothing to release. Setting m_BridgeLoader only swaps the pointer: the setter neither releases
  // the old loader nor starts the new one.
  b.Class<Text, K4Loader>("K4Engine.K4TextAssetLoader",
                          "Loads a text asset (.txt, .bytes, .json, .lua.txt) from a bundle.")
      .function(
          "Load",
          {"The shared loader of a text asset; callback(isOk, textAsset) runs when it is done.", "url, callback, mode"},
          [](std::string_view url, OptionalFunction callback, OptionalMode mode) {
            // std::move hands the Lua function on to the wrapper, so `callback` must not be used
            // again after this call.
            return Text::Load(url,
                              script_callback<bool, const std::shared_ptr<engine::TextAsset>&>(
                                  std::move(callback), "K4TextAssetLoader.Load"),
                              mode.value_or(Mode::Sync));
          })
      .function(
          "LoadFromResources",
          {"A text asset from the built-in resources (Resources/), loaded at once; nil when there is none.", "url"},
          [](std::string_view url) { return Text::LoadFromResources(url); })
      .property("textAsset", "The loaded text asset, or nil.", [](const Text& l) { return l.textAsset(); })
      .property(
          "m_BridgeLoader", "The asset loader it reads through.", [](const Text& l) { return l.m_BridgeLoader; },
          [](Text& l, std::shared_ptr<K4AssetLoader> loader) { l.m_BridgeLoader = std::move(loader); });

  b.Class<K4SpriteAtlasLoader, K4Loader>("K4Engine.K4SpriteAtlasLoader",
                                         "Loads a sprite atlas (.spriteatlas) from a bundle.")
      .function(
          "Load",
          {"The shared loader of a sprite atlas; callback(isOk, atlas) runs when it is done.", "url, callback, mode"},
          [](std::string_view url, OptionalFunction callback, OptionalMode mode) {
            // The name passed with the callback is that of the script-visible function; keep the
            // two the same when copying this block for another loader.
            return K4SpriteAtlasLoader::Load(url,
                                             script_callback<bool, const std::shared_ptr<engine::SpriteAtlas>&>(
                                                 std::move(callback), "K4SpriteAtlasLoader.Load"),
                                             mode.value_or(Mode::Sync));
          })
      .property("SptAtlas", "The loaded sprite atlas, or nil.",
                [](const K4SpriteAtlasLoader& l) { return l.SptAtlas(); });

  // A material shared through this loader is one object for all who load the same address, so a
  // change made through `mat` is seen by each of them.
  b.Class<K4MaterialLoader, K4Loader>("K4Engine.K4MaterialLoader", "Loads a material (.mat) from a bundle.")
      .function(
          "Load",
          {"The shared loader of a material; callback(isOk, material) runs when it is done.", "url, callback, mode"},
          [](std::string_view url, OptionalFunction callback, OptionalMode mode) {
            return K4MaterialLoader::Load(url,
                                          script_callback<bool, const std::shared_ptr<engine::Material>&>(
                                              std::move(callback), "K4MaterialLoader.Load"),
                                          mode.value_or(Mode::Sync));
          })
      .property("mat", "The loaded material, or nil.", [](const K4MaterialLoader& l) { return l.mat(); });

  b.Class<K4AudioClipLoader, K4Loader>("K4Engine.K4AudioClipLoader", "Loads a sound (.wav, .ogg) from a bundle.")
      .function("Load",
                {"The shared loader of a sound; callback(isOk, clip) runs when it is done.", "url, callback, mode"},
                [](std::string_view url, OptionalFunction callback, OptionalMode mode) {
                  // Asking for Async changes only when the callback runs: the loader comes back at
                  // once, and audioClip should be read after IsDone or inside the callback.
                  return K4AudioClipLoader::Load(url,
                                                 script_callback<bool, const std::shared_ptr<engine::AudioClip>&>(
                                                     std::move(callback), "K4AudioClipLoader.Load"),
                                                 mode.value_or(Mode::Sync));
                })
      .property("audioClip", "The loaded sound, or nil.", [](const K4AudioClipLoader& l) { return l.audioClip(); });

  // No instances: the mixer is held by the class for the rest of the process.
  using Mixer = K4AudioMixerLoader;
  // Registered as a static table without the K4Loader base, so there is no Load, Release or
  // RefCount here. AudioMixerInit has to run first, since audioMixer is nil until then. Reading
  // mixerGroup builds a new Lua table each time, so a script that loops over the groups should
  // keep it in a local.
  b.Static("K4Engine.K4AudioMixerLoader",
           "The audio mixer of the game, loaded once and kept for the rest of the process.")
      .function("AudioMixerInit", "Loads the mixer and its groups, once.", [] { Mixer::AudioMixerInit(); })
      .static_property("audioMixer", "The mixer, or nil before AudioMixerInit.", [] { return Mixer::audioMixer(); })
      .static_property("mixerGroup",
                       {"The mixer's groups, as a Lua sequence (from 1).", nullptr, "engine.AudioMixerGroup[]"},
                       [](lua_State* L) { return push_sequence(L, Mixer::mixerGroup()); })
      .static_property("HasMixerGroups", "Whether the mixer's groups are known.",
                       [] { return Mixer::HasMixerGroups(); });
}

}  // namespace

// Entry point of the module; it only registers types and starts no load.
void BindAssets(Binder& b) {
  // Comes first so that the objects which the loaders pass to their callbacks have their script
  // types.
  bind_asset_types(b);
  // Placed before the concrete loaders because each of them names K4Loader as its base.
  bind_loader_core(b);
  bind_bundle_and_asset_loaders(b);
  bind_typed_loaders(b);
}

}  // namespace kel::bindings
