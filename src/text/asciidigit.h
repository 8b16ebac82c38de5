#pragma once

#include <QChar>
#include <QStringView>

namespace Text {

// Whether `c` is one of the ASCII digits 0 to 9. The service's numbers are written in these
// digits only; QChar::isDigit would also take the digits of other scripts, and full-width ones.
constexpr bool isAsciiDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// How many ASCII digits `text` begins with.
inline qsizetype leadingAsciiDigits(QStringView text)
{
    qsizetype count = 0;
    while (count < text.size() && isAsciiDigit(text[count]))
        ++count;
    return count;
}

} // namespace Text
