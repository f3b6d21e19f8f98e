// Component types the engine tests build prefabs, scenes and copies from, with a journal of the
// lifecycle calls they receive and of what their Awake saw.
#pragma once

#include <string>
#include <vector>

#include "engine/content/component_registry.h"
#include "engine/object/runtime.h"

namespace testcomp {

enum class PanelType : int32_t { Normal = 0, Fixed = 1, Modal = 2 };

}  // namespace testcomp

template <>
struct engine::EnumNames<testcomp::PanelType> {
  static constexpr EnumName<testcomp::PanelType> values[] = {{"Normal", testcomp::PanelType::Normal},
                                                             {"Fixed", testcomp::PanelType::Fixed},
                                                             {"Modal", testcomp::PanelType::Modal}};
};

namespace testcomp {

inline std::vector<std::string> journal;  // cleared by each test that reads it

struct Injection {
  std::string name;
  engine::Ref<engine::GameObject> value;
  static const engine::FieldTable<Injection>& JsonFields() {
    static const auto table = [] {
      engine::FieldTable<Injection> t;
      t.field("name", &Injection::name).field("value", &Injection::value);
      return t;
    }();
    return table;
  }
};

struct Panel : engine::Behaviour {
  std::string m_LuaPanelName;
  int m_Order = 0;
  float m_Alpha = 1;
  bool m_Modal = false;
  PanelType m_Type = PanelType::Normal;
  engine::Vector2 m_Size;
  engine::Color m_Tint;
  engine::Ref<engine::GameObject> m_Target;
  engine::Ref<engine::Transform> m_Layer;
  engine::Ref<Panel> m_Other;
  std::vector<Injection> m_Injections;
  std::shared_ptr<engine::Sprite> m_Icon;

  // What Awake saw: the fields and references are in place before it runs.
  std::string awake_saw;
  void Awake() override {
    awake_saw = m_LuaPanelName + "|" + (m_Target ? m_Target->name() : "none") + "|" +
                (m_Layer ? m_Layer->gameObject().name() : "none");
    journal.push_back("Awake " + gameObject().name() + " " + awake_saw);
  }
  void OnEnable() override { journal.push_back("OnEnable " + gameObject().name()); }
  void OnDestroy() override { journal.push_back("OnDestroy " + gameObject().name()); }
  std::string type_name() const override { return "Test.Panel"; }
};

// A behaviour with no fields.
struct Marker : engine::Behaviour {
  void Awake() override { journal.push_back("Awake marker " + gameObject().name()); }
  void OnDestroy() override { journal.push_back("OnDestroy marker " + gameObject().name()); }
};

// Never registered.
struct Stray : engine::Behaviour {};

inline void register_test_components(engine::ComponentRegistry& r) {
  r.add<Panel>("Test.Panel")
      .field("m_LuaPanelName", &Panel::m_LuaPanelName)
      .field("m_Order", &Panel::m_Order)
      .field("m_Alpha", &Panel::m_Alpha)
      .field("m_Modal", &Panel::m_Modal)
      .field("m_Type", &Panel::m_Type)
      .field("m_Size", &Panel::m_Size)
      .field("m_Tint", &Panel::m_Tint)
      .field("m_Target", &Panel::m_Target)
      .field("m_Layer", &Panel::m_Layer)
      .field("m_Other", &Panel::m_Other)
      .field("m_Injections", &Panel::m_Injections)
      .field("m_Icon", &Panel::m_Icon);
  r.add<Marker>("Test.Marker");
}

}  // namespace testcomp
