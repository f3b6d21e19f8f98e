#include "ascii/ascii_renderer.h"

#include "assets/k4_asset_loader.h"
#include "engine/base/logger.h"
#include "engine/content/font_asset.h"
#include "engine/object/game_object.h"

namespace {
// A blank template larger than this (a mistyped size) is not made: the grid reports it is short.
constexpr int64_t kMaxBlankCells = 1 << 20;
}  // namespace

void ASCIIRenderer::Awake() {
  if (!tmp) tmp = engine::Ref<engine::Text>(GetComponent<engine::Text>());
  engine::Text* text = tmp.get();
  if (!text) {
    engine::log().error("ASCIIRenderer on '" + gameObject().name() + "': no text label to draw into");
    return;
  }
  if (!text->font) {
    auto loader = K4Engine::K4AssetLoader::Load(kFontPath, {}, K4Engine::K4Loader::E_LoadMode::Sync);
    if (loader && loader->IsDone()) text->font = std::dynamic_pointer_cast<engine::FontAsset>(loader->Result());
  }
  // A label left empty gets a blank template of the grid's size, so nobody types
  // xAmount x yAmount cells of markup by hand.
  if (text->units().empty() && xAmount > 0 && yAmount > 0 && int64_t{xAmount} * yAmount <= kMaxBlankCells)
    text->SetText(kel::ascii::BlankTemplate(xAmount, yAmount));
  if (!m_Grid.SetTemplate(text->units(), xAmount, yAmount)) {
    // Writes stay inside the rows the template holds; the rest of the grid is not drawn.
    engine::log().error("ASCIIRenderer on '" + gameObject().name() + "': the template holds " +
                        std::to_string(text->units().size()) + " code units, too few for " + std::to_string(xAmount) +
                        " x " + std::to_string(yAmount) + " cells; only " + std::to_string(m_Grid.rows()) +
                        " rows are drawn");
  }
}

void ASCIIRenderer::Tick() {
  for (size_t i = 0; i < m_ControllerList.size(); ++i) {
    const std::shared_ptr<ASCIIMotionController> controller = m_ControllerList[i];
    controller->Update();
  }
}

void ASCIIRenderer::Render() {
  if (m_ControllerList.empty()) return;
  m_Grid.ResetFromTemplate();
  for (size_t i = 0; i < m_ControllerList.size(); ++i) {
    m_ControllerList[i]->Renderer(m_Grid, m_Grid.columns(), m_Grid.rows());
  }
  if (engine::Text* text = tmp.get()) {
    // As a view of code units: the label copies it into the text it keeps, without allocating
    // (its span overload goes through a temporary string).
    const auto units = m_Grid.renderChars();
    text->SetText(std::u16string_view(units.data(), units.size()));
  }
}
