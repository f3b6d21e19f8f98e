// Sprite atlases (.spriteatlas): named sprites cut from one texture of the same asset bundle.
// The file is JSON (docs/asset-formats.md):
//   {"texture": "icons.png",
//    "sprites": [{"name": "sword", "rect": [0, 0, 16, 16], "pivot": [0.5, 0.5],
//                 "border": [0, 0, 0, 0], "pixelsPerUnit": 1}]}
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/asset.h"
#include "engine/content/asset_types.h"

namespace engine {

class SpriteAtlas final : public Asset {
 public:
  SpriteAtlas(std::string name, std::shared_ptr<Texture2D> texture, std::vector<std::shared_ptr<Sprite>> sprites);
  std::string type_name() const override { return "SpriteAtlas"; }

  int spriteCount() const { return static_cast<int>(sprites_.size()); }
  // The sprite named `name`; nullptr when the atlas has none of that name.
  std::shared_ptr<Sprite> GetSprite(std::string_view name) const;
  // Every sprite in the order the file lists them.
  const std::vector<std::shared_ptr<Sprite>>& GetSprites() const { return sprites_; }
  const std::shared_ptr<Texture2D>& texture() const { return texture_; }

  // The sprites are parts of the atlas and go with it.
  void Destroy() override;

 private:
  std::shared_ptr<Texture2D> texture_;
  std::vector<std::shared_ptr<Sprite>> sprites_;
};

// Reads an atlas file; its texture is looked up through `siblings` (the bundle it came from).
DecodedAsset decode_sprite_atlas(std::string name, std::string_view bytes, const std::string& source,
                                 std::shared_ptr<AssetResolver> siblings);

}  // namespace engine
