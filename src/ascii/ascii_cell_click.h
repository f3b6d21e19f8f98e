// Clicks on the cells of an ASCII picture: on the object of an ASCIIRenderer (whose graphic takes
// the hits), it reports a press and release on one cell as onCellClick with that cell (x the
// column, y the row from the top, as ScreenPointToCell gives them). A press that ends on another
// cell, or outside the grid, reports nothing. Main thread only.
#pragma once

#include <optional>
#include <string>

#include "engine/base/event.h"
#include "engine/base/math.h"
#include "engine/object/component.h"
#include "engine/ui/event_handlers.h"

class ASCIICellClick : public engine::Behaviour,
                       public engine::IPointerDownHandler,
                       public engine::IPointerClickHandler {
 public:
  static constexpr const char* kTypeName = "ASCIICellClick";
  std::string type_name() const override { return kTypeName; }

  engine::Event<engine::Vector2>& onCellClick() { return on_cell_click_; }

  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnPointerClick(engine::PointerEventData& eventData) override;

 private:
  // The cell of the picture under a screen point; none outside its grid or without a renderer.
  std::optional<engine::Vector2> cell_at(engine::Vector2 screen);

  std::optional<engine::Vector2> pressed_;
  engine::Event<engine::Vector2> on_cell_click_;
};
