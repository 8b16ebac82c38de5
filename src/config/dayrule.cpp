/*
 * Turns the text of the day's settings into the fields of a DayRule. read() picks a branch by the
 * key; the branch parses the value, stores it and tells by its return value whether the text could
 * be used. The parsing helpers return nothing and put the reason in `why`, leaving it to the
 * caller to say where the text stood. Calls do not depend on each other: keys may come in any
 * order, and a later good value for a key replaces the earlier one.
 */
#include "dayrule.h"

#include "popupinput.h"
#include "trialcategories.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString CategoriesKey = u"DayCategories"_s;
const QString MinPriceKey = u"DayMinPrice"_s;
const QString MinUnitsKey = u"DayMinUnits"_s;
const QString MaxApplicantsKey = u"DayMaxApplicants"_s;
const QString WordsKey = u"DayWords"_s;
const QString SkipWordsKey = u"DaySkipWords"_s;
const QString CountKey = u"DayCount"_s;

// Plain ASCII digits, blanks around them aside, as many as an int surely holds; `least` or more.
std::optional<int> wholeNumber(QStringView text, int least, QString *why)
{
    const QStringView digits = text.trimmed();
    // Nine digits at most keep toInt() from overflowing, as 999999999 is below the int maximum. A
    // sign is not a digit, so "-5" is refused here and not by the check against `least`.
    const bool allDigits = !digits.isEmpty() && digits.size() <= 9
        && std::all_of(digits.begin(), digits.end(),
                       [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (!allDigits) {
        *why = u"\"%1\" is not a whole number"_s.arg(text);
        return std::nullopt;
    }
    const int number = digits.toInt();
    if (number < least) {
        *why = u"\"%1\" is below %2"_s.arg(text).arg(least);
        return std::nullopt;
    }
    return number;
}

std::optional<QList<int>> categories(QStringView text, QString *why)
{
    QList<int> ids;
    for (const QString &caption : tickWords(text)) {
        const std::optional<TrialCategory> category = TrialCategories::byCaption(caption);
        if (!category) {
            QStringList captions;
            for (const TrialCategory &each : TrialCategories::all())
                captions.append(each.caption);
            *why = u"unknown category \"%1\" (the categories: %2)"_s.arg(caption,
                                                                         captions.join(u'、'));
            return std::nullopt;
        }
        if (!ids.contains(category->oCatId))
            ids.append(category->oCatId);
    }
    if (ids.isEmpty()) {
        *why = u"names no category"_s;
        return std::nullopt;
    }
    return ids;
}

} // namespace

QStringList DayRule::keys()
{
    return {CategoriesKey, MinPriceKey,  MinUnitsKey, MaxApplicantsKey,
            WordsKey,      SkipWordsKey, CountKey};
}

QList<int> DayRule::allCategoryIds()
{
    QList<int> ids;
    for (const TrialCategory &category : TrialCategories::all())
        ids.append(category.oCatId);
    return ids;
}

bool DayRule::read(QStringView key, QStringView value, QString *why)
{
    if (key == CategoriesKey) {
        // Parsed into a local first, so a bad value leaves categoryIds as it was.
        const std::optional<QList<int>> ids = categories(value, why);
        if (ids)
            categoryIds = *ids;
        return ids.has_value();
    }
    if (key == MinPriceKey) {
        minPrice = tickAmount(value);
        if (!minPrice)
            *why = u"\"%1\" is not an amount, for example 50 or 9.9"_s.arg(value);
        return minPrice.has_value();
    }
    if (key == WordsKey || key == SkipWordsKey) {
        (key == WordsKey ? words : skipWords) = tickWords(value);
        return true;
    }
    // Both least-and-most conditions share one parse; a null pointer means the key is neither of
    // them and the search goes on below.
    std::optional<int> *const number = key == MinUnitsKey ? &minUnits
        : key == MaxApplicantsKey                         ? &maxApplicants
                                                          : nullptr;
    // Zero is allowed only for the applicants, where it keeps just the rows nobody has applied for
    // yet; the units start at 1.
    if (number) {
        *number = wholeNumber(value, number == &maxApplicants ? 0 : 1, why);
        return number->has_value();
    }
    if (key == CountKey) {
        // count is a plain int that must hold a usable number at all times, so a refused value
        // such as "0" leaves it unchanged, at 20 if nothing else was read.
        const std::optional<int> read = wholeNumber(value, 1, why);
        count = read.value_or(count);
        return read.has_value();
    }
    *why = u"unknown key \"%1\""_s.arg(key);
    return false;
}
