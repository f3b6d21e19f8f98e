// A component on a UI label: each time it is enabled, the label's text is replaced by the text
// of its key in the current language (the key set in the template, else the label's own text),
// trying the key with a leading "$" when the bare key has none.
#pragma once

#include <string>

#include "engine/object/component.h"

class TextBindLanguage : public engine::Behaviour {
 public:
  static constexpr const char* kTypeName = "TextBindLanguage";
  std::string type_name() const override { return kTypeName; }

  void OnEnable() override;

  // May be empty: the label's text is then the key.
  std::string m_LanguageKey;
};
