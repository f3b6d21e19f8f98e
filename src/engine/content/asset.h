// The asset types the engine loads from its built-in resources and asset bundles: the common
// base, text assets, object templates (prefabs), textures and sprites. Assets are held by
// shared_ptr; an engine::Ref to one reads as empty once it is gone.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/math.h"
#include "engine/content/field_context.h"
#include "engine/object/object.h"

namespace engine {

struct PrefabData;

class Asset : public Object {
 public:
  explicit Asset(std::string name = {}) : Object(std::move(name)) {}
  std::string type_name() const override { return "Asset"; }
  // The address the asset was loaded by ("Icon/x" for a resource); empty when made in code.
  // Data files that refer to the asset write this.
  const std::string& path() const { return path_; }
  void set_path(std::string path) { path_ = std::move(path); }

  // Destroys the asset for every engine::Ref to it (they read empty from here on). Holders of the
  // shared_ptr keep valid memory; they check destroyed(). Assets made of parts destroy those too.
  virtual void Destroy() { sever(); }
  bool destroyed() const { return lifeline()->object == nullptr; }

 private:
  std::string path_;
};

// A .txt, .json, .bytes or .lua.txt file: its bytes exactly, and the same bytes as text.
class TextAsset final : public Asset {
 public:
  TextAsset(std::string name, std::string bytes) : Asset(std::move(name)), bytes_(std::move(bytes)) {}
  std::string type_name() const override { return "TextAsset"; }
  std::span<const uint8_t> bytes() const { return {reinterpret_cast<const uint8_t*>(bytes_.data()), bytes_.size()}; }
  // The bytes as UTF-8 text, without a leading byte-order mark.
  std::string_view text() const;

 private:
  std::string bytes_;
};

// An object template (.prefab): the parsed tree, instantiated with engine::Instantiate.
class PrefabAsset final : public Asset {
 public:
  PrefabAsset(std::string name, std::shared_ptr<const PrefabData> data, std::shared_ptr<AssetResolver> assets = nullptr)
      : Asset(std::move(name)), data_(std::move(data)), assets_(std::move(assets)) {}
  std::string type_name() const override { return "Prefab"; }
  const PrefabData& data() const { return *data_; }
  const std::shared_ptr<const PrefabData>& shared_data() const { return data_; }
  // Where the asset fields of the template's components are looked up.
  const std::shared_ptr<AssetResolver>& assets() const { return assets_; }
  void set_assets(std::shared_ptr<AssetResolver> assets) { assets_ = std::move(assets); }

 private:
  std::shared_ptr<const PrefabData> data_;
  std::shared_ptr<AssetResolver> assets_;
};

enum class TextureFormat { RGBA32, RGBAHalf };
enum class FilterMode { Point = 0, Bilinear = 1 };

// RGBA pixels, the bottom row first (texture coordinates count y upwards): 8 bits a channel
// (RGBA32, from images), or four half floats a pixel (RGBAHalf, data such as bone matrices).
class Texture2D final : public Asset {
 public:
  Texture2D(std::string name, int width, int height, std::vector<Color32> pixels);
  // An RGBAHalf texture whose pixels are zero until LoadRawTextureData; `linear` textures take
  // no colour-space conversion, and `mipChain` is kept for the renderers that build levels.
  Texture2D(std::string name, int width, int height, TextureFormat format, bool mipChain, bool linear);
  std::string type_name() const override { return "Texture2D"; }
  int width() const { return width_; }
  int height() const { return height_; }
  TextureFormat format() const { return format_; }
  bool mipChain() const { return mip_chain_; }
  bool linear() const { return linear_; }
  FilterMode filterMode = FilterMode::Bilinear;

  // The pixel at column x, row y (0 = bottom); coordinates are clamped to the texture.
  Color32 GetPixel(int x, int y) const;
  const std::vector<Color32>& pixels() const { return pixels_; }
  // The bytes as the pixels, exactly as they stand (little-endian halves for RGBAHalf). False,
  // with a line in the log and `error` set, when their count is not width x height x the bytes of
  // a pixel: the texture then keeps what it had.
  bool LoadRawTextureData(std::span<const uint8_t> bytes, std::string* error = nullptr);
  // RGBAHalf: four halves a pixel, rows from the bottom (empty for RGBA32).
  const std::vector<uint16_t>& half_pixels() const { return half_pixels_; }
  // The pixel at (x, y), clamped, as floats: halves widened, 8-bit channels over 255.
  Vector4 GetPixelFloat(int x, int y) const;
  static size_t bytes_per_pixel(TextureFormat format) { return format == TextureFormat::RGBAHalf ? 8 : 4; }

 private:
  int width_;
  int height_;
  TextureFormat format_ = TextureFormat::RGBA32;
  bool mip_chain_ = false;
  bool linear_ = false;
  std::vector<Color32> pixels_;
  std::vector<uint16_t> half_pixels_;
};

// Nine-slice border widths in pixels.
struct SpriteBorder {
  float left = 0, bottom = 0, right = 0, top = 0;
  constexpr bool operator==(const SpriteBorder&) const = default;
  bool empty() const { return left == 0 && bottom == 0 && right == 0 && top == 0; }
};

// A rectangle of a texture. A .png loads as one sprite over the whole texture, one pixel per UI
// unit, pivot in the centre, no border.
class Sprite final : public Asset {
 public:
  Sprite(std::string name, std::shared_ptr<Texture2D> texture, Rect rect);
  std::string type_name() const override { return "Sprite"; }
  const std::shared_ptr<Texture2D>& texture() const { return texture_; }

  Rect rect;                            // in texture pixels, origin at the bottom left
  Vector2 normalizedPivot{0.5f, 0.5f};  // 0..1 within rect
  float pixelsPerUnit = 1;
  SpriteBorder border;

  // The rectangle in texture coordinates (0..1); inner: without the border.
  Rect outer_uv() const;
  Rect inner_uv() const;

 private:
  std::shared_ptr<Texture2D> texture_;
};

// The asset as a T: a sprite also serves as its texture. nullptr when it is neither.
template <class T>
std::shared_ptr<T> asset_as(const std::shared_ptr<Asset>& asset) {
  if (auto t = std::dynamic_pointer_cast<T>(asset)) return t;
  if constexpr (std::is_same_v<T, Texture2D>) {
    if (auto sprite = std::dynamic_pointer_cast<Sprite>(asset)) return sprite->texture();
  }
  return nullptr;
}

}  // namespace engine
