#pragma once

#include <QByteArray>
#include <QString>

// The bytes of a page body decoded with the named character set.
//
// "gb2312" and "gbk" (any case) are decoded as GB18030, their superset, because real pages sent as
// GB2312 often hold GBK characters. Any other name is handed to the C library's iconv as given.
// A byte sequence that is not valid in the character set gives one U+FFFD per bad byte and the
// decoding goes on after it. An unknown or empty character-set name gives the empty text, and so
// does empty input.
QString BytesToText(const QByteArray &bytes, const QString &charset);
