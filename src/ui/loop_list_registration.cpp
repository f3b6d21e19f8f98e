#include "ui/loop_list_registration.h"

#include "engine/content/component_registry.h"
#include "ui/loop_list.h"
#include "ui/loop_list_item.h"

namespace kel::ui {

void register_loop_list_components(engine::ComponentRegistry& r) {
  r.add<LoopList>(LoopList::kTypeName)
      .field("OffsetY", &LoopList::OffsetY)
      .field("ColumnCount", &LoopList::ColumnCount);
  // Rows are made by the list; the type is registered so a copied row keeps its component.
  r.add<LoopListItem>(LoopListItem::kTypeName);
}

}  // namespace kel::ui
