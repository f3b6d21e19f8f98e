// Screenshots of a CellBuffer: plain text (.txt, one line per row in UTF-8, trailing blanks
// dropped), ANSI text (.ansi, the same with truecolor SGR colours, for `cat` in a terminal) and
// PNG (.png, each cell drawn with a monospaced font, half-block pixels exactly, a two-column
// glyph across its two cells with a CJK font). A wide glyph is one character in the text forms.
#pragma once

#include <string>

#include "frontend/cell_buffer.h"

namespace kel::frontend {

std::string to_text(const CellBuffer& screen);
std::string to_ansi(const CellBuffer& screen);

// The font the PNG form is drawn with (from fonts-dejavu-core).
inline constexpr const char* kScreenshotFont = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
// The font of two-column glyphs (from fonts-wqy-microhei); without it they show the missing glyph.
inline constexpr const char* kScreenshotWideFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
inline constexpr int kPngCellWidth = 10;
inline constexpr int kPngCellHeight = 20;

// Writes the PNG form; false with `error` set when the font cannot be read or the file written.
bool write_png(const CellBuffer& screen, const std::string& path, std::string& error,
               const std::string& font_path = kScreenshotFont, const std::string& wide_font_path = kScreenshotWideFont);

// Writes the form the file's extension names (.txt, .ansi or .png). False with `error` set for
// another extension or when writing fails; an existing file is replaced only by a complete one.
bool write_screenshot(const CellBuffer& screen, const std::string& path, std::string& error);

}  // namespace kel::frontend
