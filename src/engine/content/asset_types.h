// Which asset a file holds, by its extension, and how its bytes become that asset. The one table
// of extensions for the built-in resources and the asset bundles alike.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/content/asset.h"

namespace engine {

enum class AssetKind {
  Unknown,
  Text,         // .txt .json .bytes .lua.txt
  Prefab,       // .prefab
  Texture,      // .png: a texture and a sprite over all of it
  SpriteAtlas,  // .spriteatlas
  Material,     // .mat
  AudioClip,    // .wav .ogg
  AudioMixer,   // .mixer
  Font,         // .asset
  Manifest,     // the file named "AssetBundleManifest" of a manifest bundle
};

const char* to_string(AssetKind kind);

struct AssetTypeEntry {
  std::string_view extension;  // with its dot, lower case
  AssetKind kind;
};

// Every extension the engine knows, the longer endings before the shorter.
std::span<const AssetTypeEntry> asset_type_table();
// The kind of a file by its name's ending, ignoring case; Unknown when none is listed. The one
// file without an extension the engine reads is a manifest bundle's "AssetBundleManifest".
AssetKind asset_kind_for(std::string_view file_name);
// The name an asset is known by: the file name without folders and without its last extension
// ("Icon/x.png" -> "x", "main.lua.txt" -> "main.lua").
std::string asset_name_for(std::string_view file_name);

struct DecodedAsset {
  std::shared_ptr<Asset> asset;  // nullptr on failure
  std::string error;             // why, on failure
};

// Makes the asset that `bytes` of a file named `file_name` hold; its name follows asset_name_for.
// `source` names the file in messages ("Resources/UIRoot.prefab"). `siblings` finds the other
// assets a file names (a sprite atlas's texture, a material's textures): the assets of the same
// bundle; without it such references fail. Safe on any thread when `siblings` is: decoding
// touches no engine state. The formats are described in docs/asset-formats.md.
DecodedAsset decode_asset(std::string_view file_name, std::string bytes, const std::string& source,
                          std::shared_ptr<AssetResolver> siblings = nullptr);

}  // namespace engine
