#include "ui/loop_list.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/base/logger.h"
#include "engine/content/asset.h"
#include "engine/content/resources.h"
#include "engine/object/game_object.h"
#include "engine/object/runtime.h"
#include "engine/scene/instantiate.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"

namespace {

constexpr const char* kIconFolder = "Icon";
constexpr const char* kItemTemplate = "LoopListItem";
constexpr const char* kContentPath = "Viewport/Content";
// A row template a fraction of a unit tall would ask for more row objects than a screen can
// show; the set-up refuses rather than make them.
constexpr int32_t kMaxRows = 4096;

// x modulo n, in 0..n-1 for any sign of x.
int64_t wrap_index(int64_t x, int64_t n) { return ((x % n) + n) % n; }

}  // namespace

void LoopList::Start() {
  const std::string where = "LoopList on '" + gameObject().name() + "'";
  auto* own = dynamic_cast<engine::RectTransform*>(&transform());
  engine::Transform* content = transform().Find(kContentPath);
  _content = content ? dynamic_cast<engine::RectTransform*>(content) : nullptr;
  if (!own || !_content) {
    engine::log().error(where + ": no rectangle child " + kContentPath + " to hold the rows");
    return;
  }
  engine::Resources& resources = engine::resources(runtime());
  if (!has_source()) {
    for (auto& sprite : resources.LoadAll<engine::Sprite>(kIconFolder)) {
      _models.push_back({sprite, sprite->name()});
    }
  }
  auto prefab = resources.Load<engine::PrefabAsset>(kItemTemplate);
  if (!prefab) {
    engine::log().error(where + ": no built-in row template " + kItemTemplate + " (Resources/" + kItemTemplate +
                        ".prefab)");
    return;
  }
  // The template's height as laid out under the content (a row stretched across the content
  // takes its width from there); the first copy is the first row.
  engine::GameObject& first = engine::Instantiate(runtime(), *prefab, _content.get());
  auto* first_rect = dynamic_cast<engine::RectTransform*>(&first.transform());
  _itemHeight = first_rect ? first_rect->rect().height : 0;
  const float step = _itemHeight + OffsetY;
  const double wanted = step > 0 ? std::ceil(own->rect().height / step) + 2 : 0;
  if (!(step > 0) || !(wanted <= kMaxRows)) {
    engine::log().error(where + ": rows of height " + std::to_string(_itemHeight) + " with gap " +
                        std::to_string(OffsetY) + " cannot fill a view " + std::to_string(own->rect().height) +
                        " high (the row template needs a positive height)");
    runtime().Destroy(&first);
    return;
  }
  const auto rows = std::max<int32_t>(0, static_cast<int32_t>(wanted));
  for (int32_t i = 0; i < rows; ++i) {
    engine::GameObject& go = i == 0 ? first : engine::Instantiate(runtime(), *prefab, _content.get());
    auto& item = go.AddComponent<LoopListItem>();
    item.SetGetData([list = engine::Ref<LoopList>(this)](int32_t index) {
      return list ? list->GetData(index) : LoopListItemModel{};
    });
    if (has_source()) item.SetFill(source_fill_);
    item.Init(i, OffsetY, rows);
    if (has_source() && item.Id() != i) go.SetActive(false);
    _items.emplace_back(&item);
  }
  if (rows == 0) runtime().Destroy(&first);
  fit_content_height();
  scroll_ = GetComponent<engine::ScrollRect>();
  if (scroll_) {
    listener_ = scroll_->onValueChanged().AddListener([this](engine::Vector2 v) { OnScrollValueChanged(v); });
  } else {
    engine::log().warning(where + ": no scroll view on the object; the rows never move");
  }
  set_up_ = true;
}

void LoopList::OnDestroy() {
  if (scroll_) scroll_->onValueChanged().RemoveListener(listener_);
  scroll_ = nullptr;
}

LoopListItemModel LoopList::GetData(int32_t index) const {
  if (index < 0 || index >= DataCount()) return {};
  // A data source fills rows itself: any model that is not empty marks the index as having data.
  if (has_source()) return {nullptr, std::string()};
  return _models[static_cast<size_t>(index)];
}

int32_t LoopList::DataCount() const { return has_source() ? source_count_ : static_cast<int32_t>(_models.size()); }

int32_t LoopList::view_start() const {
  const float step = _itemHeight + OffsetY;
  if (!_content || !(step > 0)) return 0;
  const double start = std::floor(static_cast<double>(_content->anchoredPosition().y) / step);
  // A content pushed absurdly far (or to no number at all) stays an index of the int range.
  if (std::isnan(start)) return 0;
  return static_cast<int32_t>(std::clamp(start, -1e9, 1e9));
}

void LoopList::OnScrollValueChanged(engine::Vector2) {
  if (_items.empty()) return;
  if (has_source()) {
    place_source_rows(false);
    return;
  }
  const int64_t n = static_cast<int64_t>(_items.size());
  const int64_t start = view_start();
  const int64_t end = start + n - 1;
  for (auto& ref : _items) {
    LoopListItem* item = ref.get();
    if (!item) continue;
    const int64_t id = item->Id();
    if (id >= start && id <= end) continue;
    item->ChangeId(view_index(id, start, n));
  }
}

int32_t LoopList::view_index(int64_t id, int64_t start, int64_t rows) {
  // Rows keep their index modulo the row count: a row leaving one end enters at the other,
  // and after a jump of more than a view each row lands on the one index of its class in view.
  return static_cast<int32_t>(start + wrap_index(id - start, rows));
}

void LoopList::SetDataSource(int32_t count, LoopListItem::FillFunc fill) {
  source_count_ = std::max<int32_t>(0, count);
  source_fill_ = std::move(fill);
  if (!set_up_) return;
  for (auto& ref : _items) {
    if (ref) ref->SetFill(source_fill_);
  }
  fit_content_height();
  place_source_rows(true);
}

void LoopList::Refresh() {
  if (set_up_ && has_source()) place_source_rows(true);
}

void LoopList::fit_content_height() {
  if (!_content) return;
  const float count = static_cast<float>(DataCount());
  // No rows need no height (the gap is only between rows).
  const float height = count > 0 ? _itemHeight * count + OffsetY * (count - 1) : 0;
  _content->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, height);
}

void LoopList::place_source_rows(bool refill) {
  const int64_t n = static_cast<int64_t>(_items.size());
  const int64_t start = view_start();
  for (int64_t i = 0; i < n; ++i) {
    LoopListItem* item = _items[static_cast<size_t>(i)].get();
    if (!item) continue;
    const int64_t base = item->Id() >= 0 ? item->Id() : i;
    const int32_t target = view_index(base, start, n);
    engine::GameObject& go = item->gameObject();
    const bool in_place = target == item->Id() && go.activeSelf();
    if (refill || !in_place) go.SetActive(item->Refill(target));
  }
}
