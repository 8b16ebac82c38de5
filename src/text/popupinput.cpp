#include "popupinput.h"

#include "asciidigit.h"

#include <cmath>

namespace {

bool separatesWords(QChar c)
{
    return c.isSpace() || c == u',' || c == u'，' || c == u'、';
}

// Full-width digits and the full-width full stop, as Chinese input in full-width mode types them,
// in their ASCII form; any other character as it is.
QChar asciiForm(QChar c)
{
    if (c.unicode() >= u'０' && c.unicode() <= u'９')
        return QChar(c.unicode() - u'０' + u'0');
    if (c == u'．')
        return u'.';
    return c;
}

} // namespace

QStringList tickWords(QStringView typed)
{
    QStringList words;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= typed.size(); ++i) {
        if (i < typed.size() && !separatesWords(typed[i]))
            continue;
        if (i > start)
            words.append(typed.sliced(start, i - start).toString());
        start = i + 1;
    }
    return words;
}

std::optional<double> tickAmount(QStringView typed)
{
    QString amount;
    for (const QChar c : typed.trimmed())
        amount += asciiForm(c);
    const qsizetype whole = Text::leadingAsciiDigits(amount);
    qsizetype end = whole;
    if (whole > 0 && end < amount.size() && amount[end] == u'.') {
        const qsizetype fraction = Text::leadingAsciiDigits(QStringView(amount).sliced(end + 1));
        if (fraction > 0)
            end += 1 + fraction;
    }
    if (whole == 0 || end != amount.size())
        return std::nullopt;
    bool ok = false;
    const double value = amount.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}
