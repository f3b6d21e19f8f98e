/*
 * Chooses how to decode a file from its name alone and turns its bytes into an asset. The name is
 * looked up twice, once for the kind and once for the name the asset will carry. The kind then
 * selects a branch that builds the asset here or passes the name and bytes to that format's own
 * decoder. A failure found here comes back as a null asset with a message. PNG files take the
 * longest path: chunk check, size check, decode, row flip.
 */
#include "engine/content/asset_types.h"

#include <stb/stb_image.h>

#include <algorithm>

#include "engine/base/strings.h"
#include "engine/content/asset_bundle_manifest.h"
#include "engine/content/audio_clip.h"
#include "engine/content/audio_mixer.h"
#include "engine/content/font_asset.h"
#include "engine/content/material.h"
#include "engine/content/png_chunks.h"
#include "engine/content/prefab.h"
#include "engine/content/sprite_atlas.h"

namespace engine {

namespace {

// asset_kind_for takes the first entry that fits, so an ending that itself ends in another, as
// ".lua.txt" does in ".txt", must stand above it to keep a kind of its own.
constexpr AssetTypeEntry kTable[] = {
    {".lua.txt", AssetKind::Text},
    {".txt", AssetKind::Text},
    {".json", AssetKind::Text},
    {".bytes", AssetKind::Text},
    {".prefab", AssetKind::Prefab},
    {".png", AssetKind::Texture},
    {".spriteatlas", AssetKind::SpriteAtlas},
    {".mat", AssetKind::Material},
    {".wav", AssetKind::AudioClip},
    {".ogg", AssetKind::AudioClip},
    {".flac", AssetKind::AudioClip},
    {".mixer", AssetKind::AudioMixer},
    {".asset", AssetKind::Font},
};

// Largest image decoded: a few header bytes must not make the decoder allocate gigabytes.
constexpr int64_t kMaxTexturePixels = int64_t{1} << 26;

DecodedAsset decode_texture(std::string name, const std::string& file) {
  if (const std::string problem = png_chunk_problem(file); !problem.empty())
    return {nullptr, "not a readable PNG image (" + problem + ")"};
  // `bytes` refers either to the cleaned copy or to the caller's file, so `cleaned` has to live
  // until decoding is over.
  const std::optional<std::string> cleaned = without_empty_data_chunks(file);
  const std::string& bytes = cleaned ? *cleaned : file;
  int w = 0, h = 0, channels = 0;
  const int size = static_cast<int>(std::min<size_t>(bytes.size(), INT32_MAX));
  // Only the header is read here, before memory for the pixels is allocated. The product is taken
  // in 64 bits because 65536x65536 does not fit an int; 8192x8192 is exactly the limit and passes,
  // 8193x8192 is refused. A header that cannot be read is left for the load below to report.
  if (stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), size, &w, &h, &channels) &&
      static_cast<int64_t>(w) * h > kMaxTexturePixels) {
    return {nullptr, "the image is " + std::to_string(w) + "x" + std::to_string(h) + " pixels, more than the " +
                         std::to_string(kMaxTexturePixels) + " a texture may have"};
  }
  // The final 4 asks for RGBA whatever the file holds, so the row loop can step four bytes per
  // pixel; `channels` still receives the file's own count.
  stbi_uc* data =
      stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                            static_cast<int>(std::min<size_t>(bytes.size(), INT32_MAX)), &w, &h, &channels, 4);
  if (!data) return {nullptr, std::string("not a readable PNG image (") + stbi_failure_reason() + ")"};
  std::vector<Color32> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
  // stb gives the top row first; textures keep the bottom row first.
  for (int y = 0; y < h; ++y) {
    // With h = 3, y = 0 reads stb's row 2 and y = 2 reads its row 0. The casts make the offset a
    // size_t product, not an int one.
    const stbi_uc* row = data + static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w) * 4;
    Color32* out = pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
    for (int x = 0; x < w; ++x) out[x] = {row[4 * x], row[4 * x + 1], row[4 * x + 2], row[4 * x + 3]};
  }
  stbi_image_free(data);
  // The texture gets a copy of the name because the sprite takes it by move just after.
  auto texture = std::make_shared<Texture2D>(name, w, h, std::move(pixels));
  auto sprite =
      std::make_shared<Sprite>(std::move(name), texture, Rect{0, 0, static_cast<float>(w), static_cast<float>(h)});
  return {sprite, {}};
}

}  // namespace

const char* to_string(AssetKind kind) {
  switch (kind) {
    case AssetKind::Unknown: return "unknown";
    case AssetKind::Text: return "text";
    case AssetKind::Prefab: return "prefab";
    case AssetKind::Texture: return "texture";
    case AssetKind::SpriteAtlas: return "sprite atlas";
    case AssetKind::Material: return "material";
    case AssetKind::AudioClip: return "audio clip";
    case AssetKind::AudioMixer: return "audio mixer";
    case AssetKind::Font: return "font";
    case AssetKind::Manifest: return "bundle manifest";
  }
  // Reached only by a value outside the enum.
  return "unknown";
}

std::span<const AssetTypeEntry> asset_type_table() { return kTable; }

AssetKind asset_kind_for(std::string_view file_name) {
  const size_t slash = file_name.find_last_of('/');
  // This comparison is exact, unlike the extension check below, which ignores case.
  if (file_name.substr(slash == std::string_view::npos ? 0 : slash + 1) == "AssetBundleManifest") {
    return AssetKind::Manifest;
  }
  for (const auto& e : kTable) {
    if (ascii_iends_with(file_name, e.extension)) return e.kind;
  }
  return AssetKind::Unknown;
}

std::string asset_name_for(std::string_view file_name) {
  if (size_t slash = file_name.find_last_of('/'); slash != std::string_view::npos) file_name.remove_prefix(slash + 1);
  // A leading dot does not start an extension: ".txt" stays ".txt" rather than becoming empty.
  if (size_t dot = file_name.find_last_of('.'); dot != std::string_view::npos && dot > 0) {
    file_name = file_name.substr(0, dot);
  }
  return std::string(file_name);
}

DecodedAsset decode_asset(std::string_view file_name, std::string bytes, const std::string& source,
                          std::shared_ptr<AssetResolver> siblings) {
  std::string name = asset_name_for(file_name);
  const AssetKind kind = asset_kind_for(file_name);
  switch (kind) {
    case AssetKind::Text: return {std::make_shared<TextAsset>(std::move(name), std::move(bytes)), {}};
    case AssetKind::Prefab: {
      auto data = parse_prefab(bytes, source);
      if (!data) return {nullptr, "not a valid prefab"};
      return {std::make_shared<PrefabAsset>(std::move(name), std::move(data)), {}};
    }
    case AssetKind::Texture: return decode_texture(std::move(name), bytes);
    case AssetKind::SpriteAtlas: return decode_sprite_atlas(std::move(name), bytes, source, std::move(siblings));
    case AssetKind::Material: return decode_material(std::move(name), bytes, source, std::move(siblings));
    case AssetKind::AudioClip: return decode_audio_clip(std::move(name), bytes);
    case AssetKind::AudioMixer: return decode_audio_mixer(std::move(name), bytes, source);
    case AssetKind::Font: {
      std::string error;
      auto font = parse_font_asset(bytes, name, &error);
      if (!font) return {nullptr, "not a font asset: " + error};
      font->set_name(std::move(name));  // assets are known by their file name
      return {font, {}};
    }
    case AssetKind::Manifest: return decode_manifest(std::move(name), bytes, source);
    case AssetKind::Unknown: break;
  }
  return {nullptr, "no asset type is known for this file's extension"};
}

}  // namespace engine
