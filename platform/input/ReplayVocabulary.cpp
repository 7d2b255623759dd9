/*
 * Two fixed tables pair replay words with touch actions and keys, and two shared linear searches
 * read them in either direction, so reading and writing can't drift apart.
 */
#include "platform/input/ReplayVocabulary.h"

#include <array>
#include <utility>

namespace Platform::ReplayText {
namespace {

// Row order matters when writing: both spellings read as Cancel, but the first match wins, so
// Cancel is written as "canceled".
constexpr std::array<std::pair<std::string_view, TouchAction>, 5> kTouchActions{{{"began", TouchAction::Down},
                                                                                 {"moved", TouchAction::Move},
                                                                                 {"ended", TouchAction::Up},
                                                                                 {"canceled", TouchAction::Cancel},
                                                                                 {"cancelled", TouchAction::Cancel}}};
constexpr std::array<std::pair<std::string_view, Key>, 5> kKeys{{{"return", Key::Return},
                                                                 {"escape", Key::Escape},
                                                                 {"backspace", Key::Backspace},
                                                                 {"f12", Key::F12},
                                                                 {"other", Key::Other}}};

// The match is exact and case-sensitive: "began" gives Down, "Began" gives nullopt.
template <class Table>
auto Named(const Table& table, std::string_view word) -> std::optional<typename Table::value_type::second_type> {
    for (const auto& [name, value] : table) {
        if (name == word) return value;
    }
    return std::nullopt;
}

// Returning data() as a C string works because the table words are string literals, which end in a
// null. A value without a row gets the last row's word, so keep "other" last in kKeys.
template <class Table, class V>
const char* Word(const Table& table, V value) {
    for (const auto& [name, v] : table) {
        if (v == value) return name.data();
    }
    return table.back().first.data();
}

} // namespace

std::optional<TouchAction> TouchActionNamed(std::string_view word) { return Named(kTouchActions, word); }
const char* TouchActionWord(TouchAction action) { return Word(kTouchActions, action); }
std::optional<Key> KeyNamed(std::string_view word) { return Named(kKeys, word); }
const char* KeyWord(Key key) { return Word(kKeys, key); }

} // namespace Platform::ReplayText
