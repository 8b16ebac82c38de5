#include "mainpagerules.h"

#include "asciidigit.h"
#include "leadingnumber.h"
#include "lowercase.h"
#include "mossbellversion.h"
#include "serviceaddress.h"
#include "textpos.h"

using namespace Qt::StringLiterals;

namespace {

constexpr QStringView dailyLimitText = u"今天申请的次数已经达到上限";
constexpr QStringView memberPrivilegesLink = u"查看我的会员特权";
constexpr QStringView coinText = u"天，明天可领";
constexpr QStringView coinsReadFlag = u"金币已领";
constexpr QStringView reportNotice = u"<em>试用品申请成功后需提交</em>";

// The coin total stands within this many characters in front of the coin text.
constexpr qsizetype coinWindowLength = 50;
// The part of a trial page that holds its value, its question and the shop item's link.
constexpr qsizetype trialSnippetLength = 700;
// The value and the heading in front of the question take this many characters of the snippet.
constexpr qsizetype trialSnippetHead = 129;

QString loggedInCaption()
{
    return QStringLiteral(MOSSBELL_CAPTION " [已登录]");
}

QString coinCaption(const QString &total)
{
    return QStringLiteral(MOSSBELL_CAPTION " [已登录][金币已领,总额为：") + total + u']';
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n';
}

// The 50 characters in front of the coin text at position p, from after their first ">" on.
QStringView coinWindow(QStringView page, qsizetype p)
{
    if (p <= coinWindowLength)
        return {};
    const QStringView window = Text::charsAt(page, p - coinWindowLength, coinWindowLength);
    const qsizetype tagEnd = window.indexOf(u'>');
    return tagEnd < 0 ? window : window.sliced(tagEnd + 1);
}

// The part of a trial page from its value label on, in lower case, where the report sentence or
// the question stands.
QString trialSnippet(QStringView page, qsizetype valuePosition)
{
    return Text::lowerKeepingPositions(Text::charsAt(page, valuePosition, trialSnippetLength));
}

// The trial item page's snippet: either the fixed answer for trials that want a report, or the
// question's keyword and the shop item's address. Returns what is left of the snippet.
QString cutTrialSnippet(QStringView page, qsizetype valuePosition, const Settings &settings,
                        MainPageActions &actions)
{
    const QString snippet = trialSnippet(page, valuePosition);
    if (snippet.contains(reportNotice)) {
        actions.answer = u"试用报告"_s;
        return snippet;
    }

    QStringView rest = Text::fromPosition(snippet, trialSnippetHead + 1);
    const qsizetype a = Text::positionOf(rest, u"<em>");
    const qsizetype b = Text::positionOf(rest, u"</em>");
    const QString keyword
        = a > 0 && b - a - 4 >= 0 ? Text::charsAt(rest, a + 4, b - a - 4).toString() : QString();
    // Without its keyword the question cannot be answered: no lookup runs for it, so that no
    // keyword of another trial answers it.
    if (keyword.trimmed().isEmpty())
        actions.questionUnreadable = true;
    else
        actions.questionKey = keyword;
    // The shop link follows the question three characters after its "</em>".
    rest = Text::fromPosition(rest, b + 8);
    rest = Text::fromPosition(rest, Text::positionOf(rest, u"id=") + 3);
    if (const qsizetype d = Text::positionOf(rest, u"&"); d >= 1 && actions.questionKey) {
        actions.lookupAddress = settings.address(settings.ItemHost, u"/item.htm?id=")
            + Text::firstChars(rest, d - 1).toString();
    }
    return rest.toString();
}

} // namespace

bool showsDailyLimit(QStringView body)
{
    return body.contains(dailyLimitText);
}

bool trialPageAsksQuestion(QStringView body)
{
    const qsizetype valuePosition = Text::positionOf(body, trialValueLabel);
    return valuePosition > 0 && !trialSnippet(body, valuePosition).contains(reportNotice);
}

QString coinTotalText(QStringView text)
{
    QString number;
    bool sawDigit = false;
    bool sawPoint = false;
    for (const QChar c : text) {
        if (isBlank(c))
            continue;
        if (number.isEmpty() && (c == u'+' || c == u'-')) {
            number += c;
        } else if (Text::isAsciiDigit(c)) {
            number += c;
            sawDigit = true;
        } else if (c == u'.' && !sawPoint) {
            number += c;
            sawPoint = true;
        } else {
            break;
        }
    }
    if (!sawDigit)
        return u"0"_s;
    return NumberText(LeadingNumber(number));
}

MainPageActions decideMainPage(const MainPageInput &input, const Settings &settings)
{
    MainPageActions actions;
    const QStringView page = input.body;

    actions.stopBatch = showsDailyLimit(page);

    actions.loggedIn = addressAfter(input.address, settings.PersonalHost, u"/").has_value()
        && page.contains(memberPrivilegesLink);
    if (!input.loginSeen && actions.loggedIn) {
        actions.startScan = true;
        // A coin caption read before the login already says "[已登录]" and keeps the total.
        if (!input.caption.contains(coinsReadFlag))
            actions.caption = loggedInCaption();
    }

    if (const qsizetype p = Text::positionOf(page, coinText); p > 0) {
        const QString total = coinTotalText(coinWindow(page, p));
        const bool coinsReadBefore = actions.caption ? actions.caption->contains(coinsReadFlag)
                                                     : input.caption.contains(coinsReadFlag);
        actions.returnToTrialCentre = !coinsReadBefore;
        actions.caption = coinCaption(total);
        actions.coinTotal = total;
    }

    const qsizetype valuePosition = Text::positionOf(page, trialValueLabel);
    if (valuePosition > 0 && addressAfter(input.address, settings.TrialHost, u"/item.htm"))
        actions.shownText = cutTrialSnippet(page, valuePosition, settings, actions);
    else
        actions.shownText = page.toString();
    return actions;
}
