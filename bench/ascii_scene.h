// The animated ASCII pictures the frame benchmarks draw: a 120 x 50 label filling the canvas, its
// renderer's template grey blanks, and motion controllers whose every update passes a frame.
//   Scattered: 4 controllers of 500 glyphs at random cells in 5 colours (the renderer's busiest
//              steady state with a sparse picture).
//   Full:      1 controller drawing all 6,000 cells every frame: glyphs that change every frame,
//              colours in runs of 1-12 cells from 16, the runs shifting (art in motion).
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <string>

#include "ascii/ascii_motion_controller.h"
#include "ascii/ascii_renderer.h"
#include "engine/object/clock.h"
#include "engine/object/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "motion/motion_writer.h"

namespace kel::bench {

constexpr int32_t kArtColumns = 120;
constexpr int32_t kArtRows = 50;
constexpr double kArtFrame = 1.0 / 30;

enum class ArtPicture { Scattered, Full };

inline std::u16string ArtTemplate() {
  std::u16string out;
  for (int32_t y = 0; y < kArtRows; ++y) {
    for (int32_t x = 0; x < kArtColumns; ++x) out += u"<color=#808080> ";
    out += u"<color=#FFFFFF>\n";
  }
  return out;
}

// Three frames, delay 0: every update passes a frame.
inline MotionProRef ArtMotion(ArtPicture picture, unsigned seed) {
  std::mt19937 rng(seed);
  kel::motion::Art art;
  art.clips.push_back({"Idle", {}});
  static const char* const kFew[] = {"FF0000", "00FF00", "3366CC", "FFFFFF", "ABCDEF"};
  static const char* const kPalette[] = {"FF0000", "00FF00", "3366CC", "FFFFFF", "ABCDEF", "102030",
                                         "C0C0C0", "FF8800", "884400", "00FFFF", "FF00FF", "808000",
                                         "404040", "E0E0A0", "2080FF", "A02020"};
  for (int f = 0; f < 3; ++f) {
    kel::motion::ArtFrame frame;
    frame.delay = 0;
    if (picture == ArtPicture::Scattered) {
      frame.width = 60;
      frame.height = 30;
      for (int i = 0; i < 500; ++i) {
        kel::motion::ArtCell cell;
        cell.x = static_cast<int32_t>(rng() % 60);
        cell.y = static_cast<int32_t>(rng() % 30);
        cell.glyph = static_cast<char16_t>('!' + rng() % 90);
        cell.color = kFew[rng() % 5];
        frame.cells.push_back(cell);
      }
    } else {
      frame.width = kArtColumns;
      frame.height = kArtRows;
      for (int32_t y = 0; y < kArtRows; ++y) {
        int32_t run_left = 0;
        const char* color = kPalette[0];
        for (int32_t x = 0; x < kArtColumns; ++x) {
          if (run_left-- <= 0) {
            run_left = static_cast<int32_t>(rng() % 12);
            color = kPalette[rng() % 16];
          }
          kel::motion::ArtCell cell;
          cell.x = x;
          cell.y = y;
          cell.glyph = static_cast<char16_t>('!' + (x + 7 * y + 31 * f) % 90);
          cell.color = color;
          frame.cells.push_back(cell);
        }
      }
    }
    art.clips[0].frames.push_back(std::move(frame));
  }
  return MotionProHelper::FromBytes(kel::motion::WriteMotion(art));
}

// A renderer whose steps the benchmark calls itself (or lets the engine call, when hooked).
class BenchRenderer : public ASCIIRenderer {
 public:
  bool hooked = false;
  void Update() override {
    if (hooked) Tick();
  }
  void LateUpdate() override {
    if (hooked) Render();
  }
  using ASCIIRenderer::Render;
  using ASCIIRenderer::Tick;
  void Add(std::shared_ptr<ASCIIMotionController> c) { m_ControllerList.push_back(std::move(c)); }
};

// The label and its renderer on a canvas of `rt`; Advance() draws the next frame into the label.
class ArtScene {
 public:
  ArtScene(engine::Runtime& rt, ArtPicture picture) : rt_(rt) {
    auto& canvas_go = rt.CreateGameObject("Canvas", nullptr, std::make_unique<engine::RectTransform>());
    canvas_go.AddComponent<engine::Canvas>();
    auto& art = rt.CreateGameObject("Art", &canvas_go.transform(), std::make_unique<engine::RectTransform>());
    auto& rect = static_cast<engine::RectTransform&>(art.transform());
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 1};
    rect.sizeDelta = {0, 0};
    label_ = &art.AddComponent<engine::Text>();
    label_->horizontalOverflow = engine::HorizontalWrapMode::Overflow;
    label_->verticalOverflow = engine::VerticalWrapMode::Overflow;
    label_->SetText(ArtTemplate());
    auto made = std::make_unique<BenchRenderer>();
    made->xAmount = kArtColumns;
    made->yAmount = kArtRows;
    renderer_ = made.get();
    art.AddComponent(std::move(made));
    const int controllers = picture == ArtPicture::Scattered ? 4 : 1;
    for (int i = 0; i < controllers; ++i) {
      auto c = std::make_shared<ASCIIMotionController>();
      c->Init("bench", ArtMotion(picture, static_cast<unsigned>(i + 1)));
      c->SetLoop(true);
      if (picture == ArtPicture::Scattered) c->SetPosition(i * 25, i * 5);
      c->PlayWithIndex(0);
      renderer_->Add(std::move(c));
    }
  }
  // One engine step, the controllers' updates and the grid drawn and handed to the label.
  void Advance() {
    rt_.step(kArtFrame);
    renderer_->Tick();
    renderer_->Render();
  }
  engine::Text& label() { return *label_; }
  BenchRenderer& renderer() { return *renderer_; }

 private:
  engine::Runtime& rt_;
  engine::Text* label_ = nullptr;
  BenchRenderer* renderer_ = nullptr;
};

}  // namespace kel::bench
