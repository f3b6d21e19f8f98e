#include "ascii/ascii_renderer.h"

#include <algorithm>
#include <cmath>

#include "assets/k4_asset_loader.h"
#include "engine/base/logger.h"
#include "engine/content/font_asset.h"
#include "engine/object/game_object.h"
#include "engine/ui/rect_transform.h"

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
  if (engine::Text* text = tmp.get()) m_Grid.HandTo(*text);
}

namespace {

int FloorDiv2(int v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }
int RoundHalfUp(float v) { return static_cast<int>(std::floor(v + 0.5f)); }
// The screen y of the cell edge nearest to `y`, as a label's box rounds its edges to whole rows
// (rows are two units tall and the screen's height is even).
float RowEdge(float y) { return 2.0f * std::ceil(y / 2.0f - 0.5f); }

}  // namespace

bool ASCIIRenderer::ScreenPointToCell(engine::Vector2 screenPoint, int32_t& column, int32_t& row) {
  column = 0;
  row = 0;
  engine::Text* text = tmp.get();
  const engine::RectTransform* rect = text ? text->rectTransform() : nullptr;
  if (!rect || !std::isfinite(screenPoint.x) || !std::isfinite(screenPoint.y)) return false;
  // The box the label lays its text into, in cells, as the compositor places it.
  const engine::Rect b = rect->worldBounds();
  const int col0 = RoundHalfUp(b.xMin());
  const int cols = RoundHalfUp(b.xMax()) - col0;
  const float top = RowEdge(b.yMax());
  const int rows = static_cast<int>(top - RowEdge(b.yMin())) / 2;
  // Where the label's alignment puts the grid's first line inside that box.
  const engine::TextLayout& layout = text->Layout(std::max(0, cols), std::max(0, rows));
  int lines = layout.lineCount();
  if (text->verticalOverflow == engine::VerticalWrapMode::Truncate) lines = std::clamp(rows, 0, lines);
  const int v = static_cast<int>(text->alignment) / 3;  // 0 upper, 1 middle, 2 lower
  const int h = static_cast<int>(text->alignment) % 3;  // 0 left, 1 centre, 2 right
  const int left = h == 0 ? 0 : h == 1 ? FloorDiv2(cols - xAmount) : cols - xAmount;
  const int first = v == 0 ? 0 : v == 1 ? FloorDiv2(rows - lines) : rows - lines;
  const double x = std::floor(static_cast<double>(screenPoint.x)) - col0 - left;
  const double y = std::floor((static_cast<double>(top) - screenPoint.y) / 2.0) - first;
  if (std::fabs(x) > 1e9 || std::fabs(y) > 1e9) return false;
  column = static_cast<int32_t>(x);
  row = static_cast<int32_t>(y);
  return column >= 0 && row >= 0 && column < xAmount && row < yAmount;
}
