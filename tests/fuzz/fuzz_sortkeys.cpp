// Fuzzes the sort keys with two cells (two parts of the input, cut at a NUL byte): the shape of
// each key, and that the keys of two numbers sort as the numbers do, checked against a plain
// decimal comparison written here independently.

#include "fuzzinput.h"
#include "sortkeys.h"

#include <QDate>
#include <QTime>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// A number cell as sign, integer digits without leading zeros and fraction digits without
// trailing zeros; zero is never negative.
struct Decimal
{
    bool negative = false;
    QString integerDigits;
    QString fractionDigits;
};

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

std::optional<Decimal> readDecimal(const QString &cell)
{
    const QString text = cell.trimmed();
    Decimal number;
    qsizetype i = 0;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-'))
        number.negative = text.at(i++) == u'-';
    const qsizetype integerStart = i;
    while (i < text.size() && isDigit(text.at(i)))
        ++i;
    number.integerDigits = text.mid(integerStart, i - integerStart);
    if (i < text.size() && text.at(i) == u'.') {
        const qsizetype fractionStart = ++i;
        while (i < text.size() && isDigit(text.at(i)))
            ++i;
        number.fractionDigits = text.mid(fractionStart, i - fractionStart);
    }
    if (i != text.size() || (number.integerDigits.isEmpty() && number.fractionDigits.isEmpty()))
        return std::nullopt;
    while (number.integerDigits.startsWith(u'0'))
        number.integerDigits.remove(0, 1);
    while (number.fractionDigits.endsWith(u'0'))
        number.fractionDigits.chop(1);
    if (number.integerDigits.isEmpty() && number.fractionDigits.isEmpty())
        number.negative = false;
    return number;
}

int compareMagnitudes(const Decimal &a, const Decimal &b)
{
    if (a.integerDigits.size() != b.integerDigits.size())
        return a.integerDigits.size() < b.integerDigits.size() ? -1 : 1;
    if (const int c = a.integerDigits.compare(b.integerDigits); c != 0)
        return c < 0 ? -1 : 1;
    const int c = a.fractionDigits.compare(b.fractionDigits);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int compareNumbers(const Decimal &a, const Decimal &b)
{
    if (a.negative != b.negative)
        return a.negative ? -1 : 1;
    const int magnitudeOrder = compareMagnitudes(a, b);
    return a.negative ? -magnitudeOrder : magnitudeOrder;
}

void checkComplement(const QString &text)
{
    const QString complement = ComplementDigits(text);
    FuzzInput::require(complement.size() == text.size(), "complementing keeps the length", text);
    FuzzInput::require(ComplementDigits(complement) == text, "complementing twice changes nothing",
                       text);
}

void checkDateKey(const QString &cell)
{
    const QString key = DateSortKey(cell);
    if (key.isEmpty())
        return;
    FuzzInput::require(key.size() == 14, "a date key has 14 digits", key);
    // Date and time apart: a local clock change must not make a moment invalid.
    const QDate date = QDate::fromString(key.first(8), u"yyyyMMdd"_s);
    const QTime time = QTime::fromString(key.sliced(8), u"HHmmss"_s);
    FuzzInput::require(date.isValid() && time.isValid()
                           && date.toString(u"yyyyMMdd"_s) + time.toString(u"HHmmss"_s) == key,
                       "a date key is a calendar day and a time of day", key);
}

// The number and its key, when the cell is a number below 10^29 in magnitude (the keys of larger
// ones are longer and sort outside the order, by design).
std::optional<std::pair<Decimal, QString>> checkNumberKey(const QString &cell)
{
    const QString key = NumberSortKey(cell);
    const std::optional<Decimal> number = readDecimal(cell);
    FuzzInput::require(key.isEmpty() == !number.has_value(),
                       "exactly the number cells get a number key", cell);
    if (!number || number->integerDigits.size() >= 30)
        return std::nullopt;
    const qsizetype expected = key.startsWith(u'&') ? 62 : 61;
    FuzzInput::require(key.size() == expected, "a number key has 61 or 62 characters", key);
    FuzzInput::require(!key.startsWith(u'&') || number->negative,
                       "only a negative number gets a negative key", cell);
    return std::make_pair(*number, key);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QList<QString> cells = FuzzInput::splitText(data, size, 2);
    for (const QString &cell : cells) {
        checkComplement(cell);
        checkDateKey(cell);
    }

    const auto a = checkNumberKey(cells.at(0));
    const auto b = checkNumberKey(cells.at(1));
    if (a && b) {
        const int numberOrder = compareNumbers(a->first, b->first);
        const QString detail = a->second + u" / "_s + b->second;
        if (numberOrder == 0)
            FuzzInput::require(a->second == b->second, "equal numbers get equal keys", detail);
        else if (numberOrder < 0)
            FuzzInput::require(a->second <= b->second, "a smaller number gets a key not above",
                               detail);
        else
            FuzzInput::require(a->second >= b->second, "a larger number gets a key not below",
                               detail);
    }
    return 0;
}
