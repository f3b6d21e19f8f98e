/*
 * Stores a material's named properties in three maps, one per kind, and builds materials from
 * JSON. decode_material takes the shader name first because the constructor needs it, then walks
 * the top-level keys and hands each entry of "properties" to read_property, which picks the kind
 * from the shape of the value. One ReadContext collects the problems, so reading goes on after a
 * bad field and the error count decides at the end whether a material is returned. parse_material
 * follows the same path without a resolver.
 */
#include "engine/content/material.h"

#include <cmath>

#include "engine/content/asset_json.h"
#include "engine/content/field_codec.h"

namespace engine {

// The maps are independent: setting a name as one kind leaves an entry of another kind in place,
// so one name can be in several maps.
bool Material::HasProperty(std::string_view name) const {
  return floats_.count(name) || vectors_.count(name) || textures_.count(name);
}

float Material::GetFloat(std::string_view name) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? 0.0f : it->second;
}

void Material::SetFloat(std::string_view name, float value) { floats_[std::string(name)] = value; }

Vector4 Material::GetVector(std::string_view name) const {
  auto it = vectors_.find(name);
  return it == vectors_.end() ? Vector4{} : it->second;
}

void Material::SetVector(std::string_view name, Vector4 value) { vectors_[std::string(name)] = value; }

Color Material::GetColor(std::string_view name) const {
  auto it = vectors_.find(name);
  if (it == vectors_.end()) return Color{};
  return {it->second.x, it->second.y, it->second.z, it->second.w};
}

void Material::SetColor(std::string_view name, Color value) {
  vectors_[std::string(name)] = {value.r, value.g, value.b, value.a};
}

// A null result means either no such property or a slot holding null; HasProperty tells the two
// apart.
std::shared_ptr<Texture2D> Material::GetTexture(std::string_view name) const {
  auto it = textures_.find(name);
  return it == textures_.end() ? nullptr : it->second;
}

void Material::SetTexture(std::string_view name, std::shared_ptr<Texture2D> texture) {
  textures_[std::string(name)] = std::move(texture);
}

namespace {

// One property: a number is a float, an array of 2 to 4 numbers a vector, a "#RRGGBB[AA]" string
// a colour, any other string a texture of the bundle, null a texture slot left empty.
void read_property(const std::string& key, const Json& value, Material& m, ReadContext& ctx) {
  if (value.is_number()) {
    const double d = value.get<double>();
    // Tested after narrowing: 1e39 is a finite double but is beyond the largest float, about
    // 3.4e38.
    if (!std::isfinite(static_cast<float>(d))) {
      ctx.error("a float property must be a finite number");
      return;
    }
    m.SetFloat(key, static_cast<float>(d));
  } else if (value.is_array()) {
    // Zeroed so that the components a shorter array does not supply have a defined value.
    float v[4] = {0, 0, 0, 0};
    static const char* const kNames[] = {"x", "y", "z", "w"};
    if (!detail::read_floats(value, v, 4, 2, kNames, ctx, "a vector")) return;
    m.SetVector(key, {v[0], v[1], v[2], v[3]});
  } else if (value.is_string() && value.get_ref<const std::string&>().starts_with("#")) {
    Color c;
    // A leading "#" settles the kind, so a malformed colour is not tried as a texture name; the
    // property is left unset.
    if (FieldCodec<Color>::read(value, c, ctx)) m.SetColor(key, c);
  } else if (value.is_string() || value.is_null()) {
    std::shared_ptr<Texture2D> texture;
    if (FieldCodec<std::shared_ptr<Texture2D>>::read(value, texture, ctx)) m.SetTexture(key, std::move(texture));
  } else {
    ctx.error("a property is a number, an array of 2 to 4 numbers, a colour \"#RRGGBB\", a texture name or null, " +
              detail::got(value));
  }
}

}  // namespace

DecodedAsset decode_material(std::string name, std::string_view bytes, const std::string& source,
                             std::shared_ptr<AssetResolver> siblings) {
  std::string error;
  auto json = parse_asset_json(bytes, "material", &error);
  if (!json) return {nullptr, error};
  ReadContext ctx(source);
  ctx.assets = std::move(siblings);
  std::string shader = "UI/Default";
  // A missing "shader" keeps the default, while a wrong type or an empty name fails at once,
  // before there is a material to fill.
  if (auto it = json->find("shader"); it != json->end()) {
    if (!it->is_string() || it->get_ref<const std::string&>().empty()) {
      return {nullptr, "\"shader\" must be a shader's name"};
    }
    shader = it->get<std::string>();
  }
  auto material = std::make_shared<Material>(shader);
  material->set_name(std::move(name));
  for (auto it = json->begin(); it != json->end(); ++it) {
    if (it.key() == "shader") continue;
    FieldScope at(ctx, it.key());
    if (it.key() == "color") {
      FieldCodec<Color>::read(*it, material->color, ctx);
    } else if (it.key() == "properties") {
      if (!it->is_object()) {
        ctx.error("expected an object of properties, " + detail::got(*it));
        continue;
      }
      for (auto p = it->begin(); p != it->end(); ++p) {
        FieldScope prop(ctx, p.key());
        read_property(p.key(), p.value(), *material, ctx);
      }
    } else {
      ctx.warning("no such field (fields: shader, color, properties)");
    }
  }
  // One error discards the whole material, including the properties already stored; an unknown
  // field is only a warning.
  if (ctx.error_count() > 0) return {nullptr, "not a valid material"};
  return {material, {}};
}

std::shared_ptr<Material> parse_material(std::string_view text, std::string name, std::string* error) {
  // Copied first because the name itself is moved away in the call below.
  const std::string source = name;
  DecodedAsset d = decode_material(std::move(name), text, source, nullptr);
  if (!d.asset && error) *error = d.error;
  return std::dynamic_pointer_cast<Material>(d.asset);
}

}  // namespace engine
