// Registers the shaped images (Tolvo.UI.MirrorImage, RoundRectImage, CircleImage, CustomImage
// and Empty4Raycast) with a component registry, so panel templates can hold them.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace kel::ui {

void register_shaped_image_components(engine::ComponentRegistry& registry);

}  // namespace kel::ui
