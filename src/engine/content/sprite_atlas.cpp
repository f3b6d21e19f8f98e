/*
 * Turns the JSON of a sprite atlas into named sprites that share one texture, and serves those
 * sprites by name. decode_sprite_atlas parses the text, fills an AtlasFile through the field
 * tables, then passes each entry to check_sprite before building a Sprite from it. Errors gather
 * in one ReadContext, so a single bad entry rejects the whole atlas, yet the entries after it are
 * still checked and reported.
 */
#include "engine/content/sprite_atlas.h"

#include <cmath>
#include <set>

#include "engine/content/asset_json.h"
#include "engine/content/field_codec.h"

namespace engine {

SpriteAtlas::SpriteAtlas(std::string name, std::shared_ptr<Texture2D> texture,
                         std::vector<std::shared_ptr<Sprite>> sprites)
    : Asset(std::move(name)), texture_(std::move(texture)), sprites_(std::move(sprites)) {}

// A linear scan where the first match wins; decoded atlases hold no duplicate names, since
// check_sprite rejects them.
std::shared_ptr<Sprite> SpriteAtlas::GetSprite(std::string_view name) const {
  for (const auto& s : sprites_) {
    if (s->name() == name) return s;
  }
  return nullptr;
}

void SpriteAtlas::Destroy() {
  // The sprites are shared pointers, so one that a caller still holds is destroyed too. The
  // texture is not destroyed here.
  for (const auto& s : sprites_) s->Destroy();
  Asset::Destroy();
}

namespace {

struct SpriteEntry {
  std::string name;
  Rect rect;
  Vector2 pivot{0.5f, 0.5f};
  float pixelsPerUnit = 1;
  // Empty means no border was given; otherwise check_sprite demands exactly four values.
  std::vector<float> border;  // left, bottom, right, top

  static const FieldTable<SpriteEntry>& JsonFields() {
    static const auto table = [] {
      FieldTable<SpriteEntry> t;
      t.field("name", &SpriteEntry::name).field("rect", &SpriteEntry::rect).field("pivot", &SpriteEntry::pivot);
      t.field("pixelsPerUnit", &SpriteEntry::pixelsPerUnit).field("border", &SpriteEntry::border);
      return t;
    }();
    return table;
  }
};

struct AtlasFile {
  std::shared_ptr<Texture2D> texture;
  std::vector<SpriteEntry> sprites;

  static const FieldTable<AtlasFile>& JsonFields() {
    static const auto table = [] {
      FieldTable<AtlasFile> t;
      t.field("texture", &AtlasFile::texture).field("sprites", &AtlasFile::sprites);
      return t;
    }();
    return table;
  }
};

bool finite(float v) { return std::isfinite(v); }

// Checks one sprite against its texture; reports at the sprite's location.
bool check_sprite(const SpriteEntry& e, const Texture2D& texture, std::set<std::string>& names, ReadContext& ctx) {
  const Rect& r = e.rect;
  if (e.name.empty()) {
    ctx.error("a sprite needs a \"name\"");
    return false;
  }
  // The name is recorded before the other checks, so a repeat is reported even when the first
  // sprite of that name is rejected below.
  if (!names.insert(e.name).second) {
    ctx.error("a second sprite named '" + e.name + "'");
    return false;
  }
  // Writing !(width > 0) instead of width <= 0 makes NaN fail too, and an infinite size fails the
  // sum. Touching the edge is allowed: in a 64 pixel wide texture, x 48 with width 16 ends at 64
  // and passes, while x 49 ends at 65 and fails.
  if (!finite(r.x) || !finite(r.y) || !(r.width > 0) || !(r.height > 0) || r.x < 0 || r.y < 0 ||
      r.x + r.width > static_cast<float>(texture.width()) || r.y + r.height > static_cast<float>(texture.height())) {
    ctx.error("the sprite '" + e.name + "' needs a \"rect\" [x, y, width, height] of positive size inside its " +
              std::to_string(texture.width()) + "x" + std::to_string(texture.height()) + " texture");
    return false;
  }
  if (!finite(e.pivot.x) || !finite(e.pivot.y) || !(e.pixelsPerUnit > 0) || !finite(e.pixelsPerUnit)) {
    ctx.error("the sprite '" + e.name + "' needs a finite \"pivot\" and a positive \"pixelsPerUnit\"");
    return false;
  }
  if (!e.border.empty()) {
    const auto& b = e.border;
    // The size test comes first because it guards the indexing. Opposite borders may meet but not
    // overlap: for a width of 16, left 10 and right 6 fit, left 10 and right 7 do not.
    const bool fits = b.size() == 4 && b[0] >= 0 && b[1] >= 0 && b[2] >= 0 && b[3] >= 0 && b[0] + b[2] <= r.width &&
                      b[1] + b[3] <= r.height;
    if (!fits) {
      ctx.error("the sprite '" + e.name + "' needs a \"border\" [left, bottom, right, top] that fits its rect");
      return false;
    }
  }
  return true;
}

}  // namespace

DecodedAsset decode_sprite_atlas(std::string name, std::string_view bytes, const std::string& source,
                                 std::shared_ptr<AssetResolver> siblings) {
  std::string error;
  auto json = parse_asset_json(bytes, "sprite atlas", &error);
  if (!json) return {nullptr, error};
  ReadContext ctx(source);
  ctx.assets = std::move(siblings);
  AtlasFile file;
  AtlasFile::JsonFields().read(*json, file, ctx);
  if (ctx.error_count() > 0) return {nullptr, "not a valid sprite atlas"};
  if (!file.texture) return {nullptr, "a sprite atlas needs a \"texture\": a .png file of its bundle"};
  std::vector<std::shared_ptr<Sprite>> sprites;
  std::set<std::string> names;
  for (size_t i = 0; i < file.sprites.size(); ++i) {
    const SpriteEntry& e = file.sprites[i];
    FieldScope at(ctx, "sprites[" + std::to_string(i) + "]");
    // Skips only this sprite; the error count checked after the loop fails the atlas.
    if (!check_sprite(e, *file.texture, names, ctx)) continue;
    auto sprite = std::make_shared<Sprite>(e.name, file.texture, e.rect);
    sprite->normalizedPivot = e.pivot;
    sprite->pixelsPerUnit = e.pixelsPerUnit;
    if (!e.border.empty()) sprite->border = {e.border[0], e.border[1], e.border[2], e.border[3]};
    sprites.push_back(std::move(sprite));
  }
  if (ctx.error_count() > 0) return {nullptr, "not a valid sprite atlas"};
  return {std::make_shared<SpriteAtlas>(std::move(name), std::move(file.texture), std::move(sprites)), {}};
}

}  // namespace engine
