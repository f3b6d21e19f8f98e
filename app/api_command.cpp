// kel api [--markdown | --luals | --check]: the script API reference, generated from the bindings.
#include <cstdio>
#include <string>

#include "api/api_reference.h"
#include "app/commands.h"

namespace kel::app {

namespace {

constexpr const char* kApiUsage =
    "usage: kel api [--markdown | --luals | --check]\n"
    "\n"
    "Prints every host type the scripts can use (host.*), with its constructors, methods, properties,\n"
    "fields, enumerations and events, their argument and result types and a line on each.\n"
    "  (none)      plain text\n"
    "  --markdown  the reference page: kel api --markdown > docs/script-api.md\n"
    "  --luals     a definition file for lua-language-server: kel api --luals > kel.d.lua\n"
    "  --check     lists bindings without a description or with a signature the reference cannot\n"
    "              show; exits 1 when there is any\n";

}  // namespace

int api_command(std::span<const std::string_view> args) {
  if (args.size() > 1) {
    std::fprintf(stderr, "kel api: give at most one option\n%s", kApiUsage);
    return 2;
  }
  // An empty mode stands for plain text, so an empty argument behaves like none.
  const std::string_view mode = args.empty() ? "" : args[0];
  if (mode == "-h" || mode == "--help") {
    std::fputs(kApiUsage, stdout);
    return 0;
  }
  // Refuses unknown options before the bindings are collected; the code below relies on mode being
  // one of the known values.
  if (!mode.empty() && mode != "--markdown" && mode != "--luals" && mode != "--check") {
    // A string_view need not end in a null character, so its length is passed along with %.*s.
    std::fprintf(stderr, "kel api: unknown option '%.*s'\n%s", static_cast<int>(mode.size()), mode.data(), kApiUsage);
    return 2;
  }
  api::Reference ref;
  try {
    // Collecting binds the host's types and may throw; that becomes a message and exit code 1
    // instead of ending the process.
    ref = api::CollectReference();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kel api: binding the host's types failed: %s\n", e.what());
    return 1;
  }
  if (mode == "--check") {
    // Works on its own list, so the names set around the binder can be added to the catalogue's
    // problems and both kinds decide the exit code together.
    auto problems = ref.catalog.Problems();
    for (const auto& name : ref.unrecorded)
      problems.push_back(name + ": set around the binder, so the reference does not show it");
    for (const auto& p : problems) std::fprintf(stderr, "kel api: %s\n", p.c_str());
    if (problems.empty()) std::printf("kel api: %zu types, every binding described\n", ref.catalog.types().size());
    return problems.empty() ? 0 : 1;
  }
  const std::string text = mode == "--markdown" ? api::RenderMarkdown(ref.catalog)
                           : mode == "--luals"  ? api::RenderLuaLS(ref.catalog)
                                                : api::RenderText(ref.catalog);
  // Output to a file or pipe is buffered, so a full disk may show only at the flush. Checking both
  // calls keeps a cut-off reference page from ending with exit code 0.
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "kel api: cannot write the output\n");
    return 1;
  }
  return 0;
}

}  // namespace kel::app
