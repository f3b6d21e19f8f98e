/*
 * Makes TextBindLanguage creatable by its type name and binds its key member to the data field
 * m_LanguageKey.
 */
#include "i18n/i18n_registration.h"

#include "engine/content/component_registry.h"
#include "i18n/text_bind_language.h"

namespace kel::i18n {

void register_i18n_components(engine::ComponentRegistry& r) {
  r.add<TextBindLanguage>(TextBindLanguage::kTypeName).field("m_LanguageKey", &TextBindLanguage::m_LanguageKey);
}

}  // namespace kel::i18n
