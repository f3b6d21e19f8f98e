/*
 * Appends labels in call order, keeping a copy of the style.
 */
#include "engine/object/immediate_gui.h"

namespace engine {

void ImmediateGui::Label(const Rect& rect, std::string text, const GUIStyle& style) {
  labels_.push_back({rect, std::move(text), style});
}

}  // namespace engine
