/*
 * Turns the JSON text of a map screen into an ASCIIScene. FromJson checks the root, then reads the
 * plain numbers, the obstacle rows and the content cells in that order. Each number passes through
 * ToInt32, and the first bad value ends the reading through Fail, so a caller gets a complete
 * scene or an exception. Grid sizes are not compared with the obstacle rows or cell positions.
 */
#include "ascii/ascii_scene.h"

#include <cmath>
#include <utility>

#include "engine/base/json.h"

namespace {

using engine::Json;

[[noreturn]] void Fail(std::string_view source, const std::string& message) {
  throw ASCIIScene::FormatError(std::string(source) + ": " + message);
}

// A whole number that fits 32 bits (an integral float such as 3.0 counts).
bool ToInt32(const Json& v, int32_t& out) {
  // Unsigned comes first because is_number_integer() is also true for unsigned values, and one
  // above the int64_t range would change when read as signed.
  if (v.is_number_unsigned()) {
    const auto u = v.get<uint64_t>();
    if (!std::in_range<int32_t>(u)) return false;
    out = static_cast<int32_t>(u);
    return true;
  }
  if (v.is_number_integer()) {
    const auto i = v.get<int64_t>();
    if (!std::in_range<int32_t>(i)) return false;
    out = static_cast<int32_t>(i);
    return true;
  }
  if (v.is_number_float()) {
    const double d = v.get<double>();
    // Rejects 3.5, whose truncation is 3, and NaN, which differs from itself. Both bounds are
    // exact as doubles, so the cast below cannot overflow.
    if (std::trunc(d) != d || d < -2147483648.0 || d > 2147483647.0) return false;
    out = static_cast<int32_t>(d);
    return true;
  }
  return false;
}

void ReadInt(const Json& object, const char* name, int32_t& out, std::string_view source, std::string_view where = {}) {
  auto it = object.find(name);
  // An absent or null member leaves `out` as it was, which keeps the default of 0 in a new scene.
  if (it == object.end() || it->is_null()) return;
  if (!ToInt32(*it, out)) {
    Fail(source, std::string(where) + "\"" + name + "\" must be a whole number that fits 32 bits, got " +
                     engine::json_excerpt(*it));
  }
}

}  // namespace

std::string ASCIIScene::PathOf(int32_t id) { return "ascii/b_scenes/" + std::to_string(id) + ".txt"; }

std::shared_ptr<ASCIIScene> ASCIIScene::FromJson(std::string_view text, std::string_view source) {
  // With exceptions off, bad text gives a discarded value, which the next line turns into a
  // FormatError.
  const Json root = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (root.is_discarded()) Fail(source, "not JSON text");
  if (!root.is_object()) Fail(source, "a scene is a JSON object, got " + engine::describe_json_kind(root));
  auto scene = std::make_shared<ASCIIScene>();
  ReadInt(root, "xAmount", scene->xAmount, source);
  ReadInt(root, "yAmount", scene->yAmount, source);
  ReadInt(root, "bornX", scene->bornX, source);
  ReadInt(root, "bornY", scene->bornY, source);
  ReadInt(root, "eventCount", scene->eventCount, source);
  if (auto it = root.find("obstacle"); it != root.end() && !it->is_null()) {
    if (!it->is_array()) Fail(source, "\"obstacle\" must be an array of arrays of whole numbers");
    // Emplaced before any row is read, so an empty array gives an empty list and not null. Rows
    // may differ in length.
    auto& rows = scene->obstacle.emplace();
    rows.reserve(it->size());
    for (size_t r = 0; r < it->size(); ++r) {
      const Json& row = (*it)[r];
      if (!row.is_array()) {
        Fail(source, "\"obstacle\"[" + std::to_string(r) + "] must be an array of whole numbers, got " +
                         engine::json_excerpt(row));
      }
      auto& out = rows.emplace_back();
      out.reserve(row.size());
      for (size_t c = 0; c < row.size(); ++c) {
        int32_t v = 0;
        if (!ToInt32(row[c], v)) {
          Fail(source, "\"obstacle\"[" + std::to_string(r) + "][" + std::to_string(c) +
                           "] must be a whole number that fits 32 bits, got " + engine::json_excerpt(row[c]));
        }
        out.push_back(v);
      }
    }
  }
  if (auto it = root.find("ids"); it != root.end() && !it->is_null()) {
    if (!it->is_array()) Fail(source, "\"ids\" must be an array of objects");
    auto& cells = scene->ids.emplace();
    cells.reserve(it->size());
    for (size_t i = 0; i < it->size(); ++i) {
      const Json& cell = (*it)[i];
      // Prefix for ReadInt's messages: a bad x in the third cell is reported as "ids"[2]."x".
      const std::string where = "\"ids\"[" + std::to_string(i) + "].";
      if (!cell.is_object())
        Fail(source, "\"ids\"[" + std::to_string(i) + "] must be an object, got " + engine::json_excerpt(cell));
      GridInfo& info = cells.emplace_back();
      ReadInt(cell, "x", info.x, source, where);
      ReadInt(cell, "y", info.y, source, where);
      ReadInt(cell, "contentID", info.contentID, source, where);
      ReadInt(cell, "artIndex", info.artIndex, source, where);
    }
  }
  return scene;
}
