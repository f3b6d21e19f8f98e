#include "script/bridge/chunk_sources.h"

#include <cctype>
#include <new>

#include "script/bridge/protected_call.h"

namespace kel::bridge {

namespace {

// Characters that end a chunk name on its left in Lua's messages and tracebacks ("\tX:3: in",
// "<X:3>", "(X:3)", "'X:3'", "[string \"...\"]:3" keeps its bracket and is never recorded).
bool starts_place(char c) {
  return std::isspace(static_cast<unsigned char>(c)) || c == '<' || c == '(' || c == '\'' || c == '"';
}

}  // namespace

void set_chunk_source(StateLife& life, std::string chunk_name, std::string source) {
  if (chunk_name.starts_with('@')) chunk_name.erase(0, 1);
  if (chunk_name.empty() || chunk_name == source) return;
  life.chunk_sources[std::move(chunk_name)] = std::move(source);
}

std::string with_source_paths(const StateLife& life, std::string_view text) {
  if (life.chunk_sources.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size() + 64);
  size_t copied = 0;  // text before this is in `out`
  size_t token = 0;   // where the current run of non-separator characters starts
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (starts_place(c)) {
      token = i + 1;
      continue;
    }
    if (c != ':' || i + 1 >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i + 1])) || i == token)
      continue;
    const auto it = life.chunk_sources.find(std::string(text.substr(token, i - token)));
    if (it == life.chunk_sources.end()) continue;
    out.append(text.substr(copied, token - copied));
    out.append(it->second);
    copied = i;  // the ':' and the line number follow as they are
    token = i + 1;
  }
  out.append(text.substr(copied));
  return out;
}

std::string failure_text(const StateLife& life, lua_State* L) {
  try {
    return with_source_paths(life, error_text(L, -1));
  } catch (const std::bad_alloc&) {
    return "not enough memory";
  }
}

}  // namespace kel::bridge
