#include "outcomerules.h"

#include "mainpagerules.h"

using namespace Qt::StringLiterals;

namespace {

using Cause = TrialOutcome::Cause;

// The words by which a trial service turns an application away in its reply; a new one is a line.
constexpr QStringView refusalWords[] = {
    u"失败",
    u"不能",
    u"已经申请",
    u"上限",
};

// The text of a body's markup: tags left out, entities of blanks as blanks.
QString pageText(QStringView body)
{
    QString text;
    text.reserve(body.size());
    bool inTag = false;
    for (const QChar c : body) {
        if (c == u'<')
            inTag = true;
        else if (c == u'>')
            inTag = false;
        else if (!inTag)
            text += c;
    }
    return text.replace(u"&nbsp;"_s, u" "_s);
}

} // namespace

TrialOutcome outcomeOfShownPage(const ShownPage &page)
{
    switch (page.kind) {
    case ShownPage::Kind::Login:
        return TrialOutcome::notSent(Cause::LoginEnded);
    case ShownPage::Kind::Other:
        return TrialOutcome::notSent(Cause::OtherPage, page.detail);
    case ShownPage::Kind::LoadFailed:
        return TrialOutcome::notSent(Cause::LoadFailed, page.detail);
    case ShownPage::Kind::Loading:
        return TrialOutcome::notSent(Cause::StillLoading);
    case ShownPage::Kind::Trial:
        break;
    }
    return TrialOutcome::notSent(Cause::NotShownAnew);
}

std::optional<TrialOutcome> outcomeOfVerdict(SubmitVerdict verdict)
{
    switch (verdict) {
    case SubmitVerdict::Submit:
    case SubmitVerdict::AlreadySubmitted:
        return std::nullopt;
    case SubmitVerdict::AwaitAnswer:
        return TrialOutcome::notSent(Cause::NoAnswer);
    case SubmitVerdict::QuestionUnreadable:
        return TrialOutcome::notSent(Cause::QuestionUnreadable);
    case SubmitVerdict::NoAnswerField:
        return TrialOutcome::notSent(Cause::NoAnswerField);
    case SubmitVerdict::NoSubmitLink:
        return TrialOutcome::notSent(Cause::NoSubmitLink);
    case SubmitVerdict::Revisited:
        return TrialOutcome::notSent(Cause::NotShownAnew);
    case SubmitVerdict::DailyLimit:
        return TrialOutcome::notReached(Cause::DailyLimit);
    }
    return std::nullopt;
}

QString submitReplyText(QStringView bodyBefore, QStringView bodyAfter)
{
    const QString before = pageText(bodyBefore);
    const QString after = pageText(bodyAfter);
    qsizetype head = 0;
    while (head < before.size() && head < after.size() && before[head] == after[head])
        ++head;
    qsizetype tail = 0;
    while (tail < before.size() - head && tail < after.size() - head
           && before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    return after.mid(head, after.size() - head - tail).simplified();
}

bool replyRefuses(QStringView reply)
{
    for (const QStringView word : refusalWords) {
        if (reply.contains(word))
            return true;
    }
    return false;
}

bool replyShowsDailyLimit(QStringView reply)
{
    return showsDailyLimit(reply);
}

bool awaitsReply(const QString &trialId, const ShownPage &after, QStringView bodyBefore,
                 QStringView bodyAfter)
{
    if (after.kind == ShownPage::Kind::Loading)
        return true;
    return after.kind == ShownPage::Kind::Trial && after.trialId == trialId
        && submitReplyText(bodyBefore, bodyAfter).isEmpty();
}

TrialOutcome outcomeOfSubmit(const QString &trialId, const ShownPage &after, QStringView bodyBefore,
                             QStringView bodyAfter, const QString &answer)
{
    if (after.kind != ShownPage::Kind::Trial || after.trialId != trialId)
        return outcomeOfShownPage(after);
    const QString reply = submitReplyText(bodyBefore, bodyAfter);
    if (replyShowsDailyLimit(reply))
        return TrialOutcome::refused(Cause::DailyLimit, reply);
    if (replyRefuses(reply))
        return TrialOutcome::refused(Cause::Refused, reply);
    return TrialOutcome::submitted(answer, reply);
}
