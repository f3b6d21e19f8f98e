// Registers the localisation's component type (TextBindLanguage, with its field m_LanguageKey)
// with a component registry, so label templates can hold it.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace kel::i18n {

void register_i18n_components(engine::ComponentRegistry& registry);

}  // namespace kel::i18n
