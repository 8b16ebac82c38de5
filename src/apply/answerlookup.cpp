#include "answerlookup.h"

#include "lowercase.h"
#include "textpos.h"

using namespace Qt::StringLiterals;

namespace {

constexpr QStringView detailsHeading = u"宝贝详情";
constexpr QStringView parametersHeading = u"产品参数";
constexpr QStringView nbspEntity = u"&nbsp;";

bool isSeparatorChar(QChar c)
{
    return c == u':' || c == u'：' || c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// `text` after the run of separators it begins with: ASCII and full-width colons, blanks and
// "&nbsp;" entities, in any order and number.
QStringView skipSeparators(QStringView text)
{
    while (!text.isEmpty()) {
        if (isSeparatorChar(text.front()))
            text = text.sliced(1);
        else if (text.startsWith(nbspEntity))
            text = text.sliced(nbspEntity.size());
        else
            break;
    }
    return text;
}

QString trimmedSpaces(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == u' ')
        ++first;
    while (last > first && text.at(last - 1) == u' ')
        --last;
    return text.sliced(first, last - first);
}

} // namespace

std::optional<QString> answerFromShopPage(QStringView body, QStringView questionKey)
{
    qsizetype sectionStart = Text::positionOf(body, detailsHeading);
    if (sectionStart == 0)
        sectionStart = Text::positionOf(body, parametersHeading);
    if (sectionStart == 0)
        return std::nullopt;

    // A question without a keyword, or a page that does not name it, has no answer here: the
    // text at the section's start would be a wrong one, and a wrong answer loses the trial.
    const QStringView section = Text::fromPosition(body, sectionStart);
    const qsizetype k = Text::positionOf(Text::lowerKeepingPositions(section), questionKey);
    if (questionKey.isEmpty() || k == 0)
        return std::nullopt;
    QStringView value = skipSeparators(Text::fromPosition(section, k + questionKey.size()));
    if (const qsizetype e = Text::positionOf(value, u"<"); e >= 1)
        value = Text::firstChars(value, e - 1);

    QString answer = value.toString();
    answer.remove(u"nbsp;"_s);
    return trimmedSpaces(answer);
}
