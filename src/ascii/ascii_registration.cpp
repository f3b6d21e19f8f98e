/*
 * Binds each component's type name to its class and its field names to members, through which the
 * registry can reach them. The grid fields are members of the shared base ASCIIRenderer, so both
 * drawing components bind the same three.
 */
#include "ascii/ascii_registration.h"

#include "ascii/ascii_cell_click.h"
#include "ascii/ascii_effect.h"
#include "ascii/ui_ascii_object.h"
#include "engine/content/component_registry.h"

namespace kel::ascii {

void register_ascii_components(engine::ComponentRegistry& r) {
  r.add<ASCIIEffect>(ASCIIEffect::kTypeName)
      .field("xAmount", &ASCIIRenderer::xAmount)
      .field("yAmount", &ASCIIRenderer::yAmount)
      .field("tmp", &ASCIIRenderer::tmp)
      .field("resName", &ASCIIEffect::resName);
  r.add<UIASCIIObject>(UIASCIIObject::kTypeName)
      .field("xAmount", &ASCIIRenderer::xAmount)
      .field("yAmount", &ASCIIRenderer::yAmount)
      .field("tmp", &ASCIIRenderer::tmp)
      .field("resName", &UIASCIIObject::resName)
      .field("loop", &UIASCIIObject::loop);
  // Registered by type name alone, with no fields bound.
  r.add<ASCIICellClick>(ASCIICellClick::kTypeName);
}

}  // namespace kel::ascii
