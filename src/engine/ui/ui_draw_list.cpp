/*
 * Walks the active objects of the scenes depth first and flattens their graphics into one sorted
 * list. The walker passes the current canvas group and clip rectangle down by value, so a change
 * reaches an object's descendants but not its siblings. collect() then sorts the staged entries
 * and copies out the bare items.
 */
#include "engine/ui/ui_draw_list.h"

#include <algorithm>

#include "engine/object/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

Rect intersect(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
  const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  // Rectangles that do not meet give an empty one instead of a negative size: x spans 0..10 and
  // 20..30 give x0 = 20 and x1 = 10, which is raised to 20.
  return Rect::MinMaxRect(x0, y0, std::max(x0, x1), std::max(y0, y1));
}

}  // namespace

struct UIDrawList::Walker {
  std::vector<Group>& groups;
  std::vector<Staged>& staged;

  void visit(GameObject& go, long group, Rect clip, bool clipped) {
    if (!go.activeSelf() || go.destroy_pending()) return;
    Canvas* canvas = nullptr;
    const Mask* mask = nullptr;
    bool clips = false;
    for (const auto& c : go.components()) {
      if (c->destroy_pending()) continue;
      if (!canvas) {
        if (auto* cv = dynamic_cast<Canvas*>(c.get()); cv && cv->enabled()) canvas = cv;
      }
      if (auto* m = dynamic_cast<Mask*>(c.get()); m && m->enabled()) {
        mask = m;
        clips = true;
      } else if (auto* r = dynamic_cast<RectMask2D*>(c.get()); r && r->enabled()) {
        clips = true;
      }
    }
    // A nested canvas without overrideSorting stays in its parent's group. The group is -1 until a
    // canvas is met, and graphics outside one are not staged.
    if (canvas && (group < 0 || canvas->overrideSorting)) {
      group = static_cast<long>(groups.size());
      groups.push_back({canvas, canvas->sortingOrder});
    }
    if (group >= 0) {
      auto* rt = dynamic_cast<RectTransform*>(&go.transform());
      if (rt) rt->SyncLayout();
      const bool hide_own = mask && !mask->showMaskGraphic;
      for (const auto& c : go.components()) {
        if (c->destroy_pending()) continue;
        auto* g = dynamic_cast<Graphic*>(c.get());
        if (!g || !g->enabled() || hide_own) continue;
        staged.push_back({{g, groups[group].canvas, clip, clipped}, static_cast<size_t>(group), staged.size()});
      }
      // Narrowed only after the object's own graphics are staged, so a mask clips its descendants
      // and not itself.
      if (clips && rt) {
        const Rect bounds = rt->worldBounds();
        clip = clipped ? intersect(clip, bounds) : bounds;
        clipped = true;
      }
    }
    const auto& children = go.children();
    for (size_t i = 0; i < children.size(); ++i) visit(*children[i], group, clip, clipped);
  }
};

void UIDrawList::collect(Runtime& runtime) {
  groups_.clear();
  staged_.clear();
  Walker w{groups_, staged_};
  runtime.ForEachScene([&](Scene& scene) {
    const auto& roots = scene.roots();
    for (size_t i = 0; i < roots.size(); ++i) w.visit(*roots[i], -1, {}, false);
  });
  // Groups sort by order, ties in the order they were met; items keep their order in a group.
  std::sort(staged_.begin(), staged_.end(), [&](const Staged& a, const Staged& b) {
    // With orders 5, 0, 5 for groups 0, 1, 2, the groups come out as 1, 0, 2.
    const int32_t oa = groups_[a.group].order, ob = groups_[b.group].order;
    if (oa != ob) return oa < ob;
    if (a.group != b.group) return a.group < b.group;
    return a.seq < b.seq;
  });
  items_.clear();
  items_.reserve(staged_.size());
  for (const auto& s : staged_) items_.push_back(s.item);
}

}  // namespace engine
