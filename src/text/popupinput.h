#pragma once

#include <QStringList>
#include <QStringView>

#include <optional>

// What the user types into the trial list's popups, and writes in the settings file for the day's
// rule, read the same way in both places.

// The words of what was typed into a word popup: the pieces between blanks (any Unicode white
// space, the ideographic space of Chinese input included) and commas, ASCII "," as well as the
// full-width "，" and "、" that Chinese input gives. Empty pieces are left out, so a stray
// separator is no word; the words keep their order and letter case.
QStringList tickWords(QStringView typed);

// The amount typed into the price popup: ASCII digits with at most one "." between digits
// ("99", "99.5", "0"), or the same in the full-width digits and "．" of Chinese input, blanks
// around it aside. Nothing for anything else (empty, a sign, a currency mark, grouping, an
// exponent, a number too large for a double): such an answer ticks nothing.
std::optional<double> tickAmount(QStringView typed);
