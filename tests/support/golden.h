// Compares text with a golden file in tests/fixtures/; with KEL_UPDATE_GOLDENS=1 in the
// environment the file is rewritten instead (then review the diff before committing).
#pragma once

#include <string>

namespace kel::test {

// Empty when `actual` equals the fixture `relative` (below tests/fixtures/); else a message with
// the first differing line.
std::string compare_golden(const std::string& relative, const std::string& actual);
// The same for a PNG file written by the test: equal when both decode to the same size and the
// same pixels (the encoder's bytes may differ between library versions); with
// KEL_UPDATE_GOLDENS=1 the file is copied over the fixture.
std::string compare_golden_png(const std::string& relative, const std::string& actual_path);

}  // namespace kel::test
