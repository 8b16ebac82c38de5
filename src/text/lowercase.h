#pragma once

#include <QString>
#include <QStringView>

// The page rules look for their markers in the page read in lower case. "Lower case" means the
// same thing for every rule: each character (a surrogate pair as one character) becomes its own
// simple lower case, so the lowered text has the length of the text and every position in it is
// the same position in the text. A rule may therefore find a marker in the lowered text and cut
// the value from the text itself.
//
// This differs from QString::toLower only at U+0130 (capital I with dot above), whose full lower
// case is two characters and which stays as it is here; and from lowering each UTF-16 unit alone
// only at characters outside the Basic Multilingual Plane, which are lowered here as well.
namespace Text {

// The character at index `at` (0-based) of `text` as it stands in the lowered text.
char16_t loweredAt(QStringView text, qsizetype at);

// The whole text lowered.
QString lowerKeepingPositions(QStringView text);

} // namespace Text
