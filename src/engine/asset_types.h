// Which asset a file holds, by its extension, and how its bytes become that asset. The one table
// of extensions for the built-in resources and the asset bundles alike.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/asset.h"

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
};

const char* to_string(AssetKind kind);

struct AssetTypeEntry {
  std::string_view extension;  // with its dot, lower case
  AssetKind kind;
};

// Every extension the engine knows, the longer endings before the shorter.
std::span<const AssetTypeEntry> asset_type_table();
// The kind of a file by its name's ending, ignoring case; Unknown when none is listed.
AssetKind asset_kind_for(std::string_view file_name);
// The name an asset is known by: the file name without folders and without its last extension
// ("Icon/x.png" -> "x", "main.lua.txt" -> "main.lua").
std::string asset_name_for(std::string_view file_name);

struct DecodedAsset {
  std::shared_ptr<Asset> asset;  // nullptr on failure
  std::string error;             // why, on failure
};

// Makes the asset that `bytes` of a file named `file_name` hold; its name follows asset_name_for.
// `source` names the file in messages ("Resources/UIRoot.prefab"). Safe on any thread: decoding
// touches no engine state. Kinds the engine cannot decode yet fail with a message saying so.
DecodedAsset decode_asset(std::string_view file_name, std::string bytes, const std::string& source);

}  // namespace engine
