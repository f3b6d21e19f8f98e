/*
 * Ties each stage class to its type name and exposes three fields FightStage inherits from
 * ASCIIRenderer by name; DungeonStage is registered without fields.
 */
#include "stage/stage_registration.h"

#include "engine/content/component_registry.h"
#include "stage/dungeon_stage.h"
#include "stage/fight_stage.h"

namespace kel::stage {

void register_stage_components(engine::ComponentRegistry& r) {
  r.add<FightStage>(FightStage::kTypeName)
      .field("xAmount", &ASCIIRenderer::xAmount)
      .field("yAmount", &ASCIIRenderer::yAmount)
      .field("tmp", &ASCIIRenderer::tmp);
  r.add<DungeonStage>(DungeonStage::kTypeName);
}

}  // namespace kel::stage
