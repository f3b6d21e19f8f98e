// How many character cells a code point takes in a terminal: 0 for combining and zero-width
// marks, 2 for East Asian wide and full-width forms, 1 for the rest, -1 for control characters.
// The UI lays out one glyph per cell, so anything but 1 is shown as the font's missing glyph.
#pragma once

namespace engine {

int glyph_columns(char32_t cp);

}  // namespace engine
