#pragma once

#include <QStringView>

// The page rules of Mossbell count text positions from 1, the way the service's markers are
// described: the position of X in Y is where the first occurrence of X begins, 0 when Y does not
// contain X. These helpers keep that counting in one place so the rules read like their
// descriptions. All searches are exact and case-sensitive.
namespace Text {

// 1-based position of the first occurrence of `what` in `text`, 0 when absent.
// An empty `what` is found at position 1.
qsizetype positionOf(QStringView text, QStringView what);

// `text` from its k-th character on; empty when k lies past the end, the whole text when k < 1.
QStringView fromPosition(QStringView text, qsizetype k);

// The first n characters of `text`; all of it when it is shorter, empty when n < 1.
QStringView firstChars(QStringView text, qsizetype n);

// The n characters of `text` that begin at position k (fewer when the text ends sooner).
QStringView charsAt(QStringView text, qsizetype k, qsizetype n);

} // namespace Text
