/*
 * Draws the tail of the console over the lower half of the screen and ties the log sink to the
 * component's life: Awake attaches it, OnDestroy detaches it. Lines are therefore collected while
 * the overlay is hidden; the key toggles drawing alone.
 */
#include "sdk/sdk_console_overlay.h"

#include <algorithm>

#include "engine/base/char_width.h"
#include "engine/base/utf.h"
#include "engine/object/game_object.h"
#include "engine/object/runtime.h"
#include "sdk/sdk_console.h"

namespace kel::sdk {

namespace {

// The part of `line` that fits in `columns` cells, padded with spaces to fill them.
std::string fitted(const std::string& line, int columns) {
  std::string out;
  int used = 0;
  for (size_t i = 0; i < line.size();) {
    const char32_t cp = engine::next_utf8(line, i);
    // Counting at least one cell per code point keeps zero-width ones from adding to the text
    // without using up columns.
    const int w = std::max(1, engine::glyph_columns(cp));
    // A glyph two cells wide with one cell left is dropped, and the padding below fills that cell.
    if (used + w > columns) break;
    used += w;
    engine::append_utf8(out, cp == U'\t' ? U' ' : cp);
  }
  out.append(static_cast<size_t>(columns - used), ' ');
  return out;
}

}  // namespace

SdkConsoleOverlay& SdkConsoleOverlay::Install(engine::Runtime& runtime) {
  engine::GameObject& go = runtime.CreateGameObject("SdkConsole");
  runtime.DontDestroyOnLoad(go);
  return go.AddComponent<SdkConsoleOverlay>();
}

void SdkConsoleOverlay::Awake() { SdkConsole::instance().listen_to_log(true); }

void SdkConsoleOverlay::OnDestroy() { SdkConsole::instance().listen_to_log(false); }

void SdkConsoleOverlay::Update() {
  if (runtime().input().GetKeyDown(engine::KeyCode::F12)) visible_ = !visible_;
}

void SdkConsoleOverlay::OnGUI() {
  if (!visible_ || !runtime().frontend()) return;
  const engine::ScreenSize size = runtime().frontend()->screen_size();
  const int rows = std::max(1, size.rows / 2);
  engine::GUIStyle style;
  style.background = true;
  style.textColor = {0.8f, 0.9f, 0.8f, 1};
  // The newest line sits on the bottom row; blank rows keep the box whole when there are few.
  std::vector<std::string> lines = SdkConsole::instance().tail(static_cast<size_t>(rows));
  // tail returns at most `rows` lines, so this unsigned subtraction cannot wrap.
  lines.insert(lines.begin(), static_cast<size_t>(rows) - lines.size(), std::string());
  for (int r = 0; r < rows; ++r) {
    std::string text = fitted(lines[static_cast<size_t>(r)], size.columns);
    // A text row is two GUI units high. With 24 screen rows the box has 12: r = 0 gives y = 24 and
    // r = 11 gives y = 46.
    const float y = static_cast<float>((size.rows - rows + r) * 2);
    runtime().gui().Label({0, y, static_cast<float>(size.columns), 2}, std::move(text), style);
  }
}

}  // namespace kel::sdk
