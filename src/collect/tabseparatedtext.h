#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The text that puts `lines` (each a list of cells; a header is simply the first line) into a
// spreadsheet when pasted: cells joined by a tab, every line ended by "\n". A tab or a line break
// inside a cell would start a new column or row there, so each one becomes a blank: tab, LF,
// CR, CR LF (one break, one blank), vertical tab, form feed, NEL and the Unicode line and paragraph
// separators. A cell that begins with "=", "+", "-" or "@" would be taken by the spreadsheet for
// a formula and run, so it gets a leading "'", which makes it plain text: a trial's name is never
// run. A negative number in the list's own notation ("-", digits, an optional "." and digits) is
// the one exception: it stays a number to calculate with, and a number runs nothing. Everything
// else of a cell stays as it is.
QString tabSeparatedText(const QList<QStringList> &lines);
