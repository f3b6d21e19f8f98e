// UTF-8 <-> UTF-16 conversion for the places that count text in 16-bit characters (string
// helpers, the text renderer's code-unit arrays). Malformed UTF-8 becomes U+FFFD per bad
// sequence; an unpaired surrogate becomes U+FFFD on the way back.
#pragma once

#include <string>
#include <string_view>

namespace K4Engine {

std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

}  // namespace K4Engine
