// The layer a panel is drawn on, set on the root object of every panel template.
#pragma once

#include <cstdint>
#include <string>

#include "engine/base/enum_names.h"
#include "engine/object/component.h"

namespace K4Engine {

class UIPanelConfig : public engine::Behaviour {
 public:
  static constexpr const char* kTypeName = "K4Engine.UIPanelConfig";
  std::string type_name() const override { return kTypeName; }

  // Each value names the layer of the UI root with the same name + "Canvas".
  enum class E_PanelType : int32_t { Normal = 0, Modal = 1, Tips = 2, System = 3, Loading = 4 };

  E_PanelType panelType = E_PanelType::Normal;
};

}  // namespace K4Engine

template <>
struct engine::EnumNames<K4Engine::UIPanelConfig::E_PanelType> {
  using E = K4Engine::UIPanelConfig::E_PanelType;
  static constexpr std::string_view type_name = "E_PanelType";
  static constexpr engine::EnumName<E> values[] = {
      {"Normal", E::Normal}, {"Modal", E::Modal}, {"Tips", E::Tips}, {"System", E::System}, {"Loading", E::Loading}};
};
