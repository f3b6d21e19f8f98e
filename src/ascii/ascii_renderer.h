// The component that puts ASCII art on screen: it treats the text of one UI label as a fixed grid
// of coloured cells (kel::ascii::ASCIIGrid), and each frame rebuilds the grid from the label's text at
// creation, lets its motion controllers draw into it, and hands the whole grid back to the label.
// A base class: subclasses (ASCIIEffect, UIASCIIObject, the fight stage) call Tick() from their
// Update and Render() from their LateUpdate. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ascii/ascii_grid.h"
#include "ascii/ascii_motion_controller.h"
#include "engine/object/component.h"
#include "engine/object/object.h"
#include "engine/ui/text.h"

class ASCIIRenderer : public engine::Behaviour {
 public:
  static constexpr const char* kTypeName = "ASCIIRenderer";
  static constexpr const char* kFontPath = "ui/b_fonts/consola SDF.asset";
  std::string type_name() const override { return kTypeName; }

  int32_t xAmount = 0;  // columns of the grid
  int32_t yAmount = 0;  // rows of the grid
  // The label that shows the grid; when not set, the label on the renderer's own object.
  engine::Ref<engine::Text> tmp;

  // Writes one cell of this frame's grid: its six colour digits and its glyph. The caller keeps
  // 0 <= x < xAmount and 0 <= y < yAmount.
  void SetGridElement(int32_t x, int32_t y, int32_t val, int32_t c1, int32_t c2, int32_t c3, int32_t c4, int32_t c5,
                      int32_t c6) {
    m_Grid.SetGridElement(x, y, val, c1, c2, c3, c4, c5, c6);
  }

  // The creation routine: takes the label (and a font for it when it has none) and its text as
  // the template. Subclasses run it first in their own Awake.
  void Awake() override;

  // The grid cell under a screen point (UI world units: the lower-left corner of the screen is 0, 0,
  // y upwards, as pointer positions arrive), from where the label lays its text: column from the
  // left, row from the top. False, with the cell it would be, when the point lies outside the
  // grid's xAmount x yAmount cells or the renderer has no label.
  bool ScreenPointToCell(engine::Vector2 screenPoint, int32_t& column, int32_t& row);

  const kel::ascii::ASCIIGrid& grid() const { return m_Grid; }
  const std::vector<std::shared_ptr<ASCIIMotionController>>& controllers() const { return m_ControllerList; }

 protected:
  // Updates every controller, in list order; one appended meanwhile is updated in the same tick.
  void Tick();
  // Rebuilds the grid from the template, lets every controller draw (later ones on top) and hands
  // the grid to the label. With no controllers it does nothing: the label keeps its picture.
  void Render();

  // Shared: a controller stays alive while it is updated even if a listener unloads it.
  std::vector<std::shared_ptr<ASCIIMotionController>> m_ControllerList;

 private:
  kel::ascii::ASCIIGrid m_Grid;
};
