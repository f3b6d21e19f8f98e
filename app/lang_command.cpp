// kel lang build SOURCE.tsv... -o language.txt | kel lang check PACKAGE_OR_SOURCE
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/commands.h"
#include "lang/language_check.h"
#include "lang/language_table.h"
#include "update/atomic_file.h"

namespace kel::app {

namespace {

constexpr const char* kLangUsage =
    "usage: kel lang build SOURCE.tsv [SOURCE.tsv...] -o language.txt\n"
    "       kel lang check PACKAGE_OR_SOURCE\n"
    "\n"
    "build  writes the language database (a SQLite file, the asset refdata/b_language/language.txt)\n"
    "       from tab-separated sources: a header row 'key', then one column per language named as\n"
    "       the game's languages are (en_US, zh_CN, ...); then one row per key. Keys are stored\n"
    "       lower-cased and trimmed; '\\n' in a text stays as written (the game shows a line break).\n"
    "check  lists the keys used by TextBindLanguage labels in prefabs and by literal TryGet(\"...\")\n"
    "       calls in scripts that have no text in some language, and (in a source tree, SOURCE/lang)\n"
    "       the rows with an empty cell; exits 1 when there is any.\n";

// Bad usage: the message and the full usage go to standard error, and 2 is returned for the caller
// to pass on.
int usage_error(const std::string& message) {
  std::fprintf(stderr, "kel lang: %s\n%s", message.c_str(), kLangUsage);
  return 2;
}

// Merges the sources into one table and writes it as a single database. Wrong arguments return 2
// from here; failures on files are thrown and become exit code 1 in lang_command.
int build(std::span<const std::string_view> args) {
  std::vector<std::string> sources;
  std::optional<std::string> output;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view a = args[i];
    if (a == "-o" || a == "--output") {
      if (i + 1 >= args.size()) return usage_error("-o needs a file");
      output = std::string(args[++i]);
    } else if (!a.empty() && a[0] == '-') {
      return usage_error("unknown option '" + std::string(a) + "'");
    } else {
      sources.emplace_back(a);
    }
  }
  // Checked after the loop because -o may stand before, between or after the sources.
  if (sources.empty()) return usage_error("missing SOURCE.tsv");
  if (!output) return usage_error("missing -o language.txt");
  lang::LanguageTable table;
  // All sources are parsed into the same table, in the order given. The file's name goes along
  // with its text, and nothing is written until the last one has been parsed, so an unreadable
  // source leaves the output untouched.
  for (const auto& s : sources) {
    std::ifstream in(s, std::ios::binary);
    if (!in) throw lang::LangError("cannot read '" + s + "'");
    lang::parse_tsv(std::string(std::istreambuf_iterator<char>(in), {}), s, table);
  }
  const auto bytes = lang::build_database(table);
  std::string error;
  // The database is binary, so the string here is only a container for its bytes, built from a
  // range to keep embedded zeros.
  if (!update::AtomicFile::Write(*output, std::string(bytes.begin(), bytes.end()), &error)) {
    throw lang::LangError("cannot write '" + *output + "': " + error);
  }
  std::printf("kel lang: %zu keys in %zu languages -> %s\n", table.rows.size(), table.languages.size(),
              output->c_str());
  return 0;
}

// The problems are the command's result, so they go to standard output, followed by a summary
// line. One problem is enough for exit code 1, which lets a build script stop on missing texts.
int check(std::span<const std::string_view> args) {
  if (args.size() != 1 || args[0].starts_with("-")) return usage_error("check takes one PACKAGE_OR_SOURCE");
  const auto report = lang::check_language(std::string(args[0]));
  for (const auto& p : report.problems) std::printf("%s\n", p.c_str());
  std::printf("kel lang: %d keys used, %zu languages, %zu missing texts\n", report.keys_used, report.languages.size(),
              report.problems.size());
  return report.problems.empty() ? 0 : 1;
}

}  // namespace

int lang_command(std::span<const std::string_view> args) {
  if (args.empty()) return usage_error("missing 'build' or 'check'");
  if (args[0] == "-h" || args[0] == "--help") {
    std::fputs(kLangUsage, stdout);
    return 0;
  }
  // The one place where exceptions from build and check are caught; both can throw freely and
  // still end as a message with exit code 1.
  try {
    if (args[0] == "build") return build(args.subspan(1));
    if (args[0] == "check") return check(args.subspan(1));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kel lang: %s\n", e.what());
    return 1;
  }
  // Reached only when neither name matched, since both branches above return.
  return usage_error("unknown subcommand '" + std::string(args[0]) + "'");
}

}  // namespace kel::app
