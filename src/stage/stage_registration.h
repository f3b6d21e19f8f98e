// Registers the stage component types (FightStage, DungeonStage) for prefabs and scenes.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace kel::stage {

void register_stage_components(engine::ComponentRegistry& registry);

}  // namespace kel::stage
