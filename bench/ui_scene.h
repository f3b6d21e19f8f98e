// The screen the UI benchmarks draw: 200 x 60 cells holding a 120 x 50 rich-text grid as the
// ASCII renderer writes it (16 code units per cell, every cell with its own colour tag, one
// 16-unit row-end block per row) and two images (a textured one and a plain one).
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/object/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace kel::bench {

constexpr int kScreenColumns = 200, kScreenRows = 60;
constexpr int kGridColumns = 120, kGridRows = 50;

class GridScene {
 public:
  explicit GridScene(engine::Runtime& rt) {
    auto& canvas_go = rt.CreateGameObject("Canvas", nullptr, std::make_unique<engine::RectTransform>());
    canvas_go.AddComponent<engine::Canvas>();
    auto& root = canvas_go.transform();
    auto place = [&](const char* name, float x, float y, float w, float h) -> engine::GameObject& {
      auto& go = rt.CreateGameObject(name, &root, std::make_unique<engine::RectTransform>());
      auto& r = static_cast<engine::RectTransform&>(go.transform());
      r.anchorMin = r.anchorMax = r.pivot = {0, 0};
      r.sizeDelta = {w, h};
      r.set_anchoredPosition({x, y});
      return go;
    };
    // A 64 x 40 texture drawn over 64 x 40 units, and a plain half-transparent panel.
    std::vector<engine::Color32> px(64 * 40);
    for (size_t i = 0; i < px.size(); ++i) {
      px[i] = {static_cast<uint8_t>(i * 7), static_cast<uint8_t>(i * 13), static_cast<uint8_t>(i * 3), 255};
    }
    auto tex = std::make_shared<engine::Texture2D>("art", 64, 40, std::move(px));
    place("Art", 130, 60, 64, 40)
        .AddComponent<engine::Image>()
        .set_sprite(std::make_shared<engine::Sprite>("art", tex, engine::Rect{0, 0, 64, 40}));
    place("Panel", 124, 4, 70, 50).AddComponent<engine::Image>().set_color({0.2f, 0.3f, 0.6f, 0.5f});
    text_ = &place("Grid", 2, 10, kGridColumns, kGridRows * 2).AddComponent<engine::Text>();
    text_->horizontalOverflow = engine::HorizontalWrapMode::Overflow;

    // The template: every cell "<color=#RRGGBB>" and a glyph; each row ends with a line break.
    units_.reserve(16 * kGridRows * (kGridColumns + 1));
    const std::string row_end = "<color=#000000>\n";
    for (int y = 0; y < kGridRows; ++y) {
      for (int x = 0; x < kGridColumns; ++x) {
        const std::string tag = "<color=#" + hex(x * 2, y * 5, (x + y) * 3) + ">";
        for (char c : tag) units_.push_back(c);
        units_.push_back('!' + (x * 7 + y) % 90);
      }
      for (char c : row_end) units_.push_back(c);
    }
  }

  // Hands the grid to the label, as the renderer does every frame.
  void submit() { text_->SetCharArray(std::span<const int32_t>(units_)); }
  // Changes the glyph and colour of `count` different cells.
  void change_cells(int count) {
    std::uniform_int_distribution<int> pick(0, kGridColumns * kGridRows - 1);
    std::vector<bool> taken(static_cast<size_t>(kGridColumns * kGridRows));
    for (int done = 0; done < count;) {
      const int cell = pick(rng_);
      if (taken[cell]) continue;
      taken[cell] = true;
      ++done;
      const int x = cell % kGridColumns, y = cell / kGridColumns;
      const size_t base = 16 * (x + y * (kGridColumns + 1));
      const std::string h = hex(static_cast<int>(rng_() & 0xFF), static_cast<int>(rng_() & 0xFF), 0x80);
      for (int k = 0; k < 6; ++k) units_[base + 8 + k] = h[k];
      units_[base + 15] = units_[base + 15] == 'A' ? 'B' : 'A';
    }
  }
  engine::Text& text() { return *text_; }
  const std::vector<int32_t>& units() const { return units_; }

 private:
  static std::string hex(int r, int g, int b) {
    static const char* d = "0123456789ABCDEF";
    std::string s;
    for (int v : {r & 0xFF, g & 0xFF, b & 0xFF}) {
      s.push_back(d[v >> 4]);
      s.push_back(d[v & 15]);
    }
    return s;
  }
  engine::Text* text_ = nullptr;
  std::vector<int32_t> units_;
  std::mt19937 rng_{42};
};

}  // namespace kel::bench
