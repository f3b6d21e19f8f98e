/*
 * Builds a Material from JSON text. Both fields are optional, and a wrong type or unparsable color
 * returns nullptr with a reason passed through fail; other keys are ignored.
 */
#include "engine/material.h"

#include <nlohmann/json.hpp>

#include "engine/color.h"

namespace engine {

std::shared_ptr<Material> parse_material(std::string_view text, std::string name, std::string* error) {
  auto fail = [&](std::string why) -> std::shared_ptr<Material> {
    if (error) *error = std::move(why);
    return nullptr;
  };
  // The false turns parse exceptions off, so malformed text comes back as a discarded value,
  // tested below.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return fail("a material is a JSON object");
  std::string shader = "UI/Default";
  if (j.contains("shader")) {
    if (!j["shader"].is_string()) return fail("\"shader\" must be a string");
    shader = j["shader"].get<std::string>();
  }
  auto m = std::make_shared<Material>(shader);
  m->set_name(std::move(name));
  if (j.contains("color")) {
    const auto& c = j["color"];
    auto parsed = c.is_string() ? parse_html_color(c.get<std::string>()) : std::nullopt;
    if (!parsed) return fail("\"color\" must be \"#RRGGBB\" or \"#RRGGBBAA\"");
    m->color = to_color(*parsed);
  }
  return m;
}

}  // namespace engine
