// The engine's UI for scripts, under host.engine: rectangle transforms (anchors, anchored position,
// size), graphics (colour), text labels (text) and buttons (onClick:AddListener(fn) /
// RemoveListener(fn); the same function added twice is one listener).
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/button.h"
#include "engine/graphic.h"
#include "engine/log.h"
#include "engine/rect_transform.h"
#include "engine/text.h"
#include "script/bridge/bridge.h"

namespace K4Engine {

namespace {

using bridge::Binder;

// A button's click event as scripts hold it: a handle on the button, so it never outlives it.
struct ClickEvent {
  engine::Ref<engine::Button> button;
};

// The script functions listening to each button, to find a function added before.
struct ScriptListener {
  bridge::LuaFunction fn;
  engine::Event<>::ListenerId id;
};
std::unordered_map<int64_t, std::vector<ScriptListener>>& script_listeners() {
  static std::unordered_map<int64_t, std::vector<ScriptListener>> by_button;  // main thread only
  return by_button;
}

engine::Button& button_of(const ClickEvent& e) {
  engine::Button* b = e.button.get();
  if (!b) throw std::runtime_error("the button of this onClick has been destroyed");
  return *b;
}

void add_click_listener(const ClickEvent& e, bridge::LuaFunction fn) {
  engine::Button& button = button_of(e);
  auto& listeners = script_listeners()[button.instance_id()];
  std::erase_if(listeners, [](const ScriptListener& l) { return !l.fn.live(); });
  for (const auto& l : listeners) {
    if (l.fn.SameAs(fn)) return;
  }
  const auto id = button.onClick().AddListener([fn] {
    if (!fn.live()) return;  // its interpreter was replaced
    try {
      fn.Call();
    } catch (const std::exception& ex) {
      engine::log().error(std::string("Button.onClick listener failed: ") + ex.what());
    }
  });
  listeners.push_back({std::move(fn), id});
}

void remove_click_listener(const ClickEvent& e, const bridge::LuaFunction& fn) {
  engine::Button& button = button_of(e);
  auto it = script_listeners().find(button.instance_id());
  if (it == script_listeners().end()) return;
  auto& listeners = it->second;
  for (auto l = listeners.begin(); l != listeners.end(); ++l) {
    if (l->fn.SameAs(fn)) {
      button.onClick().RemoveListener(l->id);
      listeners.erase(l);
      return;
    }
  }
}

}  // namespace

}  // namespace K4Engine

KEL_SCRIPT_VALUE_TYPE(K4Engine::ClickEvent);

namespace K4Engine {

void BindEngineUi(Binder& b) {
  using engine::RectTransform;
  using engine::Vector2;
  b.Class<RectTransform, engine::Transform>("engine.RectTransform")
      .field<&RectTransform::anchorMin>("anchorMin")
      .field<&RectTransform::anchorMax>("anchorMax")
      .field<&RectTransform::sizeDelta>("sizeDelta")
      .field<&RectTransform::pivot>("pivot")
      .property("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::set_anchoredPosition);

  b.Class<engine::Graphic, engine::Behaviour>("engine.Graphic")
      .property("color", &engine::Graphic::color, &engine::Graphic::set_color);
  b.Class<engine::Text, engine::Graphic>("engine.Text")
      .property("text", [](const engine::Text& t) { return t.text(); },
                [](engine::Text& t, std::string_view s) { t.set_text(s); });

  b.Class<engine::Button, engine::Behaviour>("engine.Button")
      .property("onClick", [](engine::Button& button) { return ClickEvent{engine::Ref<engine::Button>(&button)}; });
  b.Class<ClickEvent>("engine.ButtonClickedEvent")
      .method("AddListener", [](const ClickEvent& e, bridge::LuaFunction fn) { add_click_listener(e, std::move(fn)); })
      .method("RemoveListener",
              [](const ClickEvent& e, const bridge::LuaFunction& fn) { remove_click_listener(e, fn); });
}

}  // namespace K4Engine
