/*
 * Swaps a label's text for its translation through LanguageHelper when the label is enabled.
 */
#include "i18n/text_bind_language.h"

#include "engine/object/game_object.h"
#include "engine/ui/text.h"
#include "i18n/language_helper.h"

void TextBindLanguage::OnEnable() {
  engine::Text* label = GetComponent<engine::Text>();
  if (!label) return;
  const std::string key = m_LanguageKey.empty() ? label->text() : m_LanguageKey;
  if (key.empty()) return;
  std::string text;
  bool found = LanguageHelper::TryGet(key, text);
  if (!found && !key.starts_with("$")) found = LanguageHelper::TryGet("$" + key, text);
  // A miss leaves the key in text, so the flag decides.
  if (found) label->set_text(text);
}
