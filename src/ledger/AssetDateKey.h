#pragma once

#include <optional>
#include <string>

// Sortable date keys of the asset history and cards, as UTF-8 texts
// (nullopt for NULL).

// The key of a shown date of the history: "dd/mm/yyyy" as "yyyymmdd", any
// other text of ten characters with "/" third and sixth through
// Chuanhoangay; nullopt for the rest, whose key stays as it is.
std::optional<std::string> historyDateKey(const std::optional<std::string> &shown);

// Chuanhoangay of a text, straight for the digits of "dd/mm/yyyy".
std::optional<std::string> cardDateKey(const std::optional<std::string> &shown);

// The year of a key: its first four characters.
std::string keyYear(const std::string &key);
