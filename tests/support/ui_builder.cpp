/*
 * Creates game objects whose transform is a RectTransform, adds a canvas to the root ones and
 * copies a RectSpec onto the others, so a test can lay out a UI tree in a few calls.
 */
#include "support/ui_builder.h"

#include <memory>

#include "engine/ui/canvas.h"

namespace kel::test {

engine::RectTransform& make_canvas(engine::Runtime& runtime, const std::string& name, int sortingOrder) {
  auto& go = runtime.CreateGameObject(name, nullptr, std::make_unique<engine::RectTransform>());
  auto& canvas = go.AddComponent<engine::Canvas>();
  canvas.sortingOrder = sortingOrder;
  // The cast holds because the object was created with a RectTransform just above.
  return static_cast<engine::RectTransform&>(go.transform());
}

engine::RectTransform& make_rect(engine::Runtime& runtime, const std::string& name, engine::Transform& parent,
                                 const RectSpec& layout) {
  auto& go = runtime.CreateGameObject(name, &parent, std::make_unique<engine::RectTransform>());
  auto& rt = static_cast<engine::RectTransform&>(go.transform());
  rt.anchorMin = layout.anchorMin;
  rt.anchorMax = layout.anchorMax;
  rt.pivot = layout.pivot;
  rt.sizeDelta = layout.sizeDelta;
  rt.set_anchoredPosition(layout.position);
  return rt;
}

}  // namespace kel::test
