// The engine's toggle that also reports each click to the scripts' table "K4Button" with its
// `SoundID`, before the toggle handles the click (also when it is not interactable).
#pragma once

#include <cstdint>
#include <memory>

#include "engine/ui/toggle.h"
#include "script/contract/ilua_k4_button.h"

namespace K4Engine {

class K4Toggle : public engine::Toggle {
 public:
  static constexpr const char* kTypeName = "K4Engine.K4Toggle";
  std::string type_name() const override { return kTypeName; }

  int32_t SoundID = 9;

  void OnPointerClick(engine::PointerEventData& eventData) override;

 private:
  std::shared_ptr<ILua_K4Button> luaK4Button;  // fetched on the first click
};

}  // namespace K4Engine
