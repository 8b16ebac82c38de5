/*
 * Converts between the whole seconds a user writes and the milliseconds a PaceRange holds. Parsing
 * checks the form first, then the bounds, and multiplies last; the text functions divide by 1000
 * again, and paceChoices builds its labels with them.
 */
#include "pacerange.h"

#include <QLocale>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

std::optional<int> wholeSeconds(QStringView text)
{
    const QStringView digits = text.trimmed();
    // The cap on digits only protects toInt(). A value like 100000 passes here and is refused
    // later, with the message that names the limit.
    if (digits.isEmpty() || digits.size() > 9)
        return std::nullopt;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    return digits.toInt();
}

QString secondsText(int ms)
{
    // Format 'g' drops trailing zeros, so 4000 reads "4" and 250 reads "0.25".
    return QLocale::c().toString(ms / 1000.0, 'g', 6);
}

} // namespace

std::optional<PaceRange> parsePaceRange(QStringView text, QString *error)
{
    // Only the first dash splits. "5-10-20" leaves "10-20" for MAX and "-5" leaves an empty MIN;
    // wholeSeconds refuses both.
    const qsizetype dash = text.indexOf(u'-');
    const std::optional<int> min = dash < 0 ? std::nullopt : wholeSeconds(text.first(dash));
    const std::optional<int> max = dash < 0 ? std::nullopt : wholeSeconds(text.sliced(dash + 1));
    if (!min || !max) {
        *error = u"pace \"%1\" is not MIN-MAX in whole seconds, for example 5-10"_s.arg(text);
        return std::nullopt;
    }
    if (*min < 1) {
        *error = u"pace \"%1\": MIN must be at least 1 second"_s.arg(text);
        return std::nullopt;
    }
    if (*min > *max) {
        *error = u"pace \"%1\": MIN is above MAX"_s.arg(text);
        return std::nullopt;
    }
    if (*max > longestPaceSeconds) {
        *error = u"pace \"%1\": MAX is beyond %2 seconds"_s.arg(text).arg(longestPaceSeconds);
        return std::nullopt;
    }
    // The checks above bound both products by 86,400,000, which fits an int.
    return PaceRange {*min * 1000, *max * 1000};
}

QString paceRangeText(const PaceRange &range)
{
    if (range.minMs == range.maxMs)
        return secondsText(range.minMs) + u" 秒"_s;
    return secondsText(range.minMs) + u'–' + secondsText(range.maxMs) + u" 秒"_s;
}

QList<PaceChoice> paceChoices(const PaceRange &standard, const PaceRange &current)
{
    QList<PaceChoice> choices {
        {secondsText(standard.maxMs) + u" 秒（默认）"_s, standard},
        {u"5–10 秒"_s, {5000, 10000}},
        {u"10–30 秒"_s, {10000, 30000}},
        {u"30–60 秒"_s, {30000, 60000}},
    };
    // Ranges are compared, not labels, so a pace of 5-10 given at start matches the second entry
    // and is not listed twice.
    const bool offered
        = std::any_of(choices.cbegin(), choices.cend(),
                      [&current](const PaceChoice &c) { return c.range == current; });
    if (!offered)
        choices.append({paceRangeText(current), current});
    return choices;
}
