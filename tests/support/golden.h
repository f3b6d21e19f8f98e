// Compares text with a golden file in tests/fixtures/; with KEL_UPDATE_GOLDENS=1 in the
// environment the file is rewritten instead (then review the diff before committing).
#pragma once

#include <string>

namespace kel::test {

// Empty when `actual` equals the fixture `relative` (below tests/fixtures/); else a message with
// the first differing line.
std::string compare_golden(const std::string& relative, const std::string& actual);

}  // namespace kel::test
