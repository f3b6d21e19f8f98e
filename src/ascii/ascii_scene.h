// The description of a map screen, read from "ascii/b_scenes/<id>.txt": grid size, obstacles,
// spawn cell and the cells that hold content. Members absent from the file stay 0 or null.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class GridInfo {
 public:
  int32_t x = 0;
  int32_t y = 0;
  int32_t contentID = 0;
  int32_t artIndex = 0;
};

class ASCIIScene {
 public:
  int32_t xAmount = 0;
  int32_t yAmount = 0;
  std::optional<std::vector<std::vector<int32_t>>> obstacle;  // null when the file has none
  int32_t bornX = 0;
  int32_t bornY = 0;
  std::optional<std::vector<GridInfo>> ids;  // null when the file has none
  int32_t eventCount = 0;

  // The scene of `id` through the text-asset loader; nullptr when the file is missing or not
  // loaded. Text that is not a scene throws ASCIIScene::FormatError (scripts see it as an error).
  static std::shared_ptr<ASCIIScene> LoadSync(int32_t id);
  // "ascii/b_scenes/" + id in decimal + ".txt".
  static std::string PathOf(int32_t id);

  class FormatError : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
  };
  // Maps JSON text onto a new scene. Throws FormatError, naming `source` and the member, when the
  // text is not JSON, not an object, or a member has the wrong kind of value. Other members are
  // ignored.
  static std::shared_ptr<ASCIIScene> FromJson(std::string_view text, std::string_view source = "scene");
};
