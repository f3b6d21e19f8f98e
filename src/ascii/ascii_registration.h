// The ASCII components that prefabs and scenes may name: "ASCIIEffect" and "UIASCIIObject", with
// the renderer's fields (xAmount, yAmount, tmp) and their own.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace kel::ascii {

void register_ascii_components(engine::ComponentRegistry& registry);

}  // namespace kel::ascii
