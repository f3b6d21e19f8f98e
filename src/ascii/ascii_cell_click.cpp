/*
 * Pairs a press with the click that follows: the press stores its cell in pressed_, and the click
 * looks up the cell under its own position and invokes the event only when the two are equal.
 */
#include "ascii/ascii_cell_click.h"

#include "ascii/ascii_renderer.h"
#include "engine/object/game_object.h"
#include "engine/ui/pointer_event_data.h"

void ASCIICellClick::OnPointerDown(engine::PointerEventData& eventData) {
  pressed_ = isActiveAndEnabled() ? cell_at(eventData.position) : std::nullopt;
}

void ASCIICellClick::OnPointerClick(engine::PointerEventData& eventData) {
  const std::optional<engine::Vector2> pressed = pressed_;
  // Cleared before the checks and the listeners, so one press gives at most one report.
  pressed_.reset();
  if (!pressed || !isActiveAndEnabled()) return;
  const std::optional<engine::Vector2> released = cell_at(eventData.position);
  if (!released || !(*released == *pressed)) return;
  on_cell_click_.Invoke(*released);
}

std::optional<engine::Vector2> ASCIICellClick::cell_at(engine::Vector2 screen) {
  auto* renderer = gameObject().GetComponent<ASCIIRenderer>();
  int32_t column = 0, row = 0;
  if (!renderer || !renderer->ScreenPointToCell(screen, column, row)) return std::nullopt;
  return engine::Vector2{static_cast<float>(column), static_cast<float>(row)};
}
