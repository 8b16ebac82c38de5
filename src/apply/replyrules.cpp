#include "replyrules.h"

#include "mainpagerules.h"
#include "outcomerules.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

using Cause = TrialOutcome::Cause;

// The words by which a trial service says that it took the application; a new one is a line.
constexpr QStringView successWords[] = {
    u"成功",
    u"等待审核",
    u"申请已提交",
};

// Words that turn a word of success around: "申请不成功" took nothing.
constexpr QStringView denialWords[] = {
    u"不成功", u"未成功", u"没有成功", u"没成功", u"失败",
};

// The words by which a trial service says that the trial was applied for before.
constexpr QStringView appliedBeforeWords[] = {
    u"已经申请",
    u"已申请过",
    u"重复申请",
};

// The words by which a trial service asks to wait, or says it is too busy, instead of taking the
// application; a new one is a line.
constexpr QStringView busyWords[] = {
    u"请稍后再试", u"操作过于频繁", u"太频繁", u"系统繁忙", u"太火爆",
};

// Words by which a page of the service's own says that it did not take the application, besides
// the words that turn success around; on the trial page itself any words but those of the other
// tables count as a refusal.
constexpr QStringView refusalWords[] = {
    u"已结束", u"名额已满", u"不符合", u"无法申请", u"不能申请", u"不存在", u"拒绝", u"抱歉",
};

// Words by which a page of the service's own asks for a code or a check before it goes on.
constexpr QStringView verificationWords[] = {
    u"验证",
};

bool holdsAny(QStringView text, const auto &words)
{
    return std::any_of(std::begin(words), std::end(words),
                       [text](QStringView word) { return text.contains(word); });
}

// The letters of a countdown's units ("2天 3小时 5分钟 8秒").
constexpr QStringView clockLetters = u"天小时分钟秒";

// A text that says something holds a letter that is not a clock's unit; digits, signs and blanks
// alone are a count, and with the units of time a clock.
bool saysSomething(QStringView text)
{
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.isLetter() && !clockLetters.contains(c); });
}

QString quoted(const QString &words)
{
    if (words.size() <= replyQuoteLength)
        return words;
    QString quote = words.first(replyQuoteLength - 1);
    if (quote.back().isHighSurrogate())
        quote.chop(1); // not half a character
    return quote + u'…';
}

TrialOutcome outcomeOfResultPage(const PageReply::ResultPage &page, const QString &answer)
{
    const QString quote = resultPageQuote(page.text);
    switch (resultPageSays(page.text)) {
    case ResultPageSays::DailyLimit:
        return TrialOutcome::refused(Cause::DailyLimit, quote);
    case ResultPageSays::AppliedBefore:
        return TrialOutcome::appliedBefore(quote);
    case ResultPageSays::Success:
        return TrialOutcome::submitted(answer, quote);
    case ResultPageSays::Busy:
        return TrialOutcome::busy(quote);
    case ResultPageSays::Refusal:
        return TrialOutcome::refused(Cause::Refused, quote);
    case ResultPageSays::Verification:
    case ResultPageSays::Nothing:
        break;
    }
    return TrialOutcome::submittedUnreadable(answer, Cause::OtherPage, page.title.trimmed());
}

} // namespace

bool holdsKnownReplyWords(QStringView words)
{
    return holdsAny(words, successWords) || holdsAny(words, appliedBeforeWords)
        || holdsAny(words, busyWords) || holdsAny(words, denialWords)
        || holdsAny(words, refusalWords) || holdsAny(words, verificationWords)
        || showsDailyLimit(words);
}

QString replyWords(const PageReply &reply)
{
    QStringList words;
    const auto take = [&words](const QString &text) {
        const QString simplified = text.simplified();
        if (saysSomething(simplified) && !words.contains(simplified))
            words.append(simplified);
    };
    std::for_each(reply.texts.begin(), reply.texts.end(), take);
    std::for_each(reply.messages.begin(), reply.messages.end(), take);
    return words.join(u' ');
}

ReplySays replySays(const PageReply &reply)
{
    const QString words = replyWords(reply);
    if (words.isEmpty())
        return ReplySays::Nothing;
    if (showsDailyLimit(words))
        return ReplySays::DailyLimit;
    if (holdsAny(words, appliedBeforeWords))
        return ReplySays::AppliedBefore;
    if (holdsAny(words, successWords) && !holdsAny(words, denialWords))
        return ReplySays::Success;
    if (holdsAny(words, busyWords))
        return ReplySays::Busy;
    return ReplySays::Other;
}

QString replyQuote(const PageReply &reply)
{
    return quoted(replyWords(reply));
}

ResultPageSays resultPageSays(QStringView text)
{
    // A check asked for first: its page may well promise success once it is passed.
    if (holdsAny(text, verificationWords))
        return ResultPageSays::Verification;
    if (showsDailyLimit(text))
        return ResultPageSays::DailyLimit;
    if (holdsAny(text, appliedBeforeWords))
        return ResultPageSays::AppliedBefore;
    if (holdsAny(text, successWords) && !holdsAny(text, denialWords))
        return ResultPageSays::Success;
    if (holdsAny(text, busyWords))
        return ResultPageSays::Busy;
    if (holdsAny(text, denialWords) || holdsAny(text, refusalWords))
        return ResultPageSays::Refusal;
    return ResultPageSays::Nothing;
}

QString resultPageQuote(QStringView text)
{
    QStringList lines;
    for (const QStringView line : text.split(u'\n')) {
        const QString simplified = line.toString().simplified();
        if (holdsKnownReplyWords(simplified) && !lines.contains(simplified))
            lines.append(simplified);
    }
    return quoted(lines.join(u' '));
}

bool replacesReading(const TrialOutcome &earlier, const TrialOutcome &later)
{
    return !holdsKnownReplyWords(earlier.reply) || holdsKnownReplyWords(later.reply);
}

bool awaitsSubmitReply(const QString &trialId, const ShownPage &after, const PageReply &reply)
{
    if (after.kind == ShownPage::Kind::Loading)
        return !reply.resultPage;
    if (after.kind != ShownPage::Kind::Trial || after.trialId != trialId)
        return false;
    const ReplySays says = replySays(reply);
    return says == ReplySays::Nothing || says == ReplySays::Other;
}

TrialOutcome outcomeOfReply(const QString &trialId, const ShownPage &after, const PageReply &reply,
                            const QString &answer)
{
    const QString quote = replyQuote(reply);
    const ReplySays says = replySays(reply);
    const bool loginPage = after.kind == ShownPage::Kind::Login;
    switch (says) {
    case ReplySays::DailyLimit:
        return TrialOutcome::refused(Cause::DailyLimit, quote);
    case ReplySays::AppliedBefore:
        return TrialOutcome::appliedBefore(quote);
    case ReplySays::Success:
        // Taken before the session ended: the login page after it changes nothing.
        return TrialOutcome::submitted(answer, quote);
    case ReplySays::Busy:
        if (!loginPage)
            return TrialOutcome::busy(quote);
        break;
    case ReplySays::Nothing:
    case ReplySays::Other:
        break;
    }
    // No session, no application: the service took nothing, and the trial goes out again after a
    // new login.
    if (loginPage)
        return TrialOutcome::sessionEnded(quote);
    // A trial's page (this one's again, or another's) is no result page, whatever it says.
    if (reply.resultPage && !reply.resultPage->text.contains(trialValueLabel))
        return outcomeOfResultPage(*reply.resultPage, answer);
    if (after.kind != ShownPage::Kind::Trial || after.trialId != trialId) {
        const TrialOutcome shown = outcomeOfShownPage(after);
        return TrialOutcome::submittedUnreadable(answer, shown.cause, shown.detail, quote);
    }
    if (says == ReplySays::Nothing)
        return TrialOutcome::submitted(answer);
    return TrialOutcome::refused(Cause::Refused, quote);
}
