#include "sortkeys.h"

#include "asciidigit.h"

#include <QDate>
#include <QTime>

#include <algorithm>
#include <optional>

namespace {

using Text::isAsciiDigit;

constexpr qsizetype FixedPlaces = 30;

// The digits of a number text, split at its point; nullopt when the text is not a number.
struct DecimalText
{
    bool negative = false;
    QStringView integerDigits;
    QStringView fractionDigits;
};

std::optional<DecimalText> parseDecimal(QStringView text)
{
    text = text.trimmed();
    DecimalText number;
    if (!text.isEmpty() && (text.front() == u'-' || text.front() == u'+')) {
        number.negative = text.front() == u'-';
        text = text.sliced(1);
    }
    const qsizetype integerEnd = Text::leadingAsciiDigits(text);
    number.integerDigits = text.first(integerEnd);
    text = text.sliced(integerEnd);
    if (!text.isEmpty() && text.front() == u'.') {
        text = text.sliced(1);
        const qsizetype fractionEnd = Text::leadingAsciiDigits(text);
        number.fractionDigits = text.first(fractionEnd);
        text = text.sliced(fractionEnd);
    }
    if (!text.isEmpty() || (number.integerDigits.isEmpty() && number.fractionDigits.isEmpty()))
        return std::nullopt;
    return number;
}

// Adds one unit in the last place of the digits, carrying to the left. Returns true when the carry
// runs out of the left end (all digits were nines and are zeros now).
bool incrementDigits(QChar *first, QChar *last)
{
    while (last != first) {
        --last;
        if (*last != u'9') {
            *last = QChar(last->unicode() + 1);
            return false;
        }
        *last = u'0';
    }
    return true;
}

// The fixed-point form of the magnitude: at least 30 integer digits, ".", exactly 30 fraction
// digits, the fraction rounded half up at the 31st place.
QString fixedPointForm(const DecimalText &number)
{
    QStringView integerDigits = number.integerDigits;
    while (!integerDigits.isEmpty() && integerDigits.front() == u'0')
        integerDigits = integerDigits.sliced(1);
    const qsizetype integerWidth = std::max(FixedPlaces, integerDigits.size());

    QString form(integerWidth + 1 + FixedPlaces, u'0');
    QChar *const begin = form.data();
    QChar *const point = begin + integerWidth;
    std::copy(integerDigits.begin(), integerDigits.end(), point - integerDigits.size());
    *point = u'.';
    const QStringView keptFraction
        = number.fractionDigits.first(std::min(FixedPlaces, number.fractionDigits.size()));
    std::copy(keptFraction.begin(), keptFraction.end(), point + 1);

    const bool roundsUp
        = number.fractionDigits.size() > FixedPlaces && number.fractionDigits[FixedPlaces] >= u'5';
    if (roundsUp && incrementDigits(point + 1, point + 1 + FixedPlaces)
        && incrementDigits(begin, point)) {
        // Every integer place held a nine: the integer part grows by one digit.
        form.prepend(u'1');
    }
    return form;
}

bool isZeroForm(QStringView form)
{
    for (const QChar c : form) {
        if (c != u'0' && c != u'.')
            return false;
    }
    return true;
}

// A small reader over the cell text for the date forms.
class DateReader
{
public:
    explicit DateReader(QStringView text)
        : m_text(text)
    { }

    bool atEnd() const { return m_pos == m_text.size(); }

    // Reads minDigits to maxDigits ASCII digits; nullopt (and nothing consumed) when fewer.
    std::optional<int> number(qsizetype minDigits, qsizetype maxDigits)
    {
        qsizetype end = m_pos;
        int value = 0;
        while (end < m_text.size() && end - m_pos < maxDigits && isAsciiDigit(m_text[end])) {
            value = value * 10 + (m_text[end].unicode() - u'0');
            ++end;
        }
        if (end - m_pos < minDigits)
            return std::nullopt;
        if (end < m_text.size() && isAsciiDigit(m_text[end]))
            return std::nullopt;
        m_pos = end;
        return value;
    }

    bool skip(QChar c)
    {
        if (atEnd() || m_text[m_pos] != c)
            return false;
        ++m_pos;
        return true;
    }

    // Skips white space; returns how many characters were skipped.
    qsizetype skipSpace()
    {
        const qsizetype start = m_pos;
        while (!atEnd() && m_text[m_pos].isSpace())
            ++m_pos;
        return m_pos - start;
    }

    std::optional<QChar> peek() const
    {
        if (atEnd())
            return std::nullopt;
        return m_text[m_pos];
    }

private:
    QStringView m_text;
    qsizetype m_pos = 0;
};

// "YYYY-M-D", "YYYY/M/D" or "YYYY年M月D日"; sets chinese when the last form was read.
std::optional<QDate> readDate(DateReader &reader, bool &chinese)
{
    const auto year = reader.number(4, 4);
    if (!year)
        return std::nullopt;
    const auto separator = reader.peek();
    chinese = separator == u'年';
    if (!separator || (*separator != u'-' && *separator != u'/' && !chinese))
        return std::nullopt;
    reader.skip(*separator);
    const auto month = reader.number(1, 2);
    if (!month || !reader.skip(chinese ? QChar(u'月') : *separator))
        return std::nullopt;
    const auto day = reader.number(1, 2);
    if (!day || (chinese && !reader.skip(u'日')))
        return std::nullopt;
    const QDate date(*year, *month, *day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

// "H:MM" or "H:MM:SS", hours 0 to 23.
std::optional<QTime> readTime(DateReader &reader)
{
    const auto hour = reader.number(1, 2);
    if (!hour || !reader.skip(u':'))
        return std::nullopt;
    const auto minute = reader.number(2, 2);
    if (!minute)
        return std::nullopt;
    int second = 0;
    if (reader.skip(u':')) {
        const auto seconds = reader.number(2, 2);
        if (!seconds)
            return std::nullopt;
        second = *seconds;
    }
    if (!QTime::isValid(*hour, *minute, second))
        return std::nullopt;
    return QTime(*hour, *minute, second);
}

// A calendar moment without a time zone: the key writes it as read, so no zone or daylight-saving
// rule of the machine can shift it.
struct DateAndTime
{
    QDate date;
    QTime time;
};

std::optional<DateAndTime> parseDateTime(QStringView text)
{
    text = text.trimmed();
    const QDate timeAloneDate(1899, 12, 30);

    DateReader timeOnly(text);
    if (const auto time = readTime(timeOnly); time && timeOnly.atEnd())
        return DateAndTime {timeAloneDate, *time};

    DateReader reader(text);
    bool chinese = false;
    const auto date = readDate(reader, chinese);
    if (!date)
        return std::nullopt;
    if (reader.atEnd())
        return DateAndTime {*date, QTime(0, 0)};
    if (reader.skipSpace() == 0 && !chinese)
        return std::nullopt;
    const auto time = readTime(reader);
    if (!time || !reader.atEnd())
        return std::nullopt;
    return DateAndTime {*date, *time};
}

} // namespace

QString NumberSortKey(QStringView cellText)
{
    const auto number = parseDecimal(cellText);
    if (!number)
        return {};
    const QString form = fixedPointForm(*number);
    // A zero magnitude, "-0" included, is zero: it gets the key of 0.
    if (!number->negative || isZeroForm(form))
        return form;
    return u'&' + ComplementDigits(form);
}

QString ComplementDigits(QStringView text)
{
    QString complement = text.toString();
    for (QChar &c : complement) {
        if (isAsciiDigit(c))
            c = QChar(u'9' - (c.unicode() - u'0'));
    }
    return complement;
}

QString DateSortKey(QStringView cellText)
{
    const auto moment = parseDateTime(cellText);
    if (!moment)
        return {};
    const QDate &date = moment->date;
    const QTime &time = moment->time;
    return QString::asprintf("%04d%02d%02d%02d%02d%02d", date.year(), date.month(), date.day(),
                             time.hour(), time.minute(), time.second());
}
