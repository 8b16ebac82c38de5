#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The text that puts `lines` (each a list of cells; a header is simply the first line) into a
// spreadsheet when pasted: cells joined by a tab, every line ended by "\n". A tab or a line break
// inside a cell would start a new column or row there, so each one becomes a blank: tab, LF,
// CR, CR LF (one break, one blank), vertical tab, form feed, NEL and the Unicode line and paragraph
// separators. Everything else of a cell stays as it is.
QString tabSeparatedText(const QList<QStringList> &lines);
