// One row of a language table: the key (column "Id") and its text (column "Langugae", spelled
// so in every table). A text may hold backslash-n pairs where a line break is wanted.
#pragma once

#include <string>

class Language {
 public:
  Language() = default;
  Language(std::string id, std::string language) : id(std::move(id)), language(std::move(language)) {}

  const std::string& Id() const { return id; }
  const std::string& Langugae() const { return language; }

  std::string id;
  std::string language;
};
