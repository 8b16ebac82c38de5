#include "outcomemarks.h"

using namespace Qt::StringLiterals;

namespace {

using Cause = TrialOutcome::Cause;

QIcon iconResource(const QString &name)
{
    return QIcon(u":/mossbell/window/icons/"_s + name + u".svg"_s);
}

// " (detail)" in full-width brackets, or nothing when there is no detail.
QString bracketed(const QString &detail)
{
    return detail.isEmpty() ? QString() : u"（"_s + detail + u"）"_s;
}

// Why a trial did not go out, as the user reads it: where to look and what to do.
QString reason(Cause cause, const QString &detail)
{
    switch (cause) {
    case Cause::None:
        return {};
    case Cause::NoAnswer:
        return u"没有找到答案（商品页打不开，或商品页上没有问题的关键词）"_s;
    case Cause::NoAnswerField:
        return u"试用页上没有填写答案的地方"_s;
    case Cause::QuestionUnreadable:
        return u"试用页上的问题读不出关键词，找不到答案"_s;
    case Cause::LoginEnded:
        return u"登录已失效，请重新登录后再按“批量申请”继续"_s;
    case Cause::OtherPage:
        return u"网站显示了别的页面"_s + bracketed(detail);
    case Cause::LoadFailed:
        return u"试用页没有打开"_s + bracketed(detail);
    case Cause::StillLoading:
        return u"到提交的时候试用页还没有加载完"_s;
    case Cause::NotShownAnew:
        return u"浏览器显示的不是新打开的试用页"_s;
    case Cause::LeftByUser:
        return u"你打开了别的页面"_s;
    case Cause::StoppedByUser:
        return u"你停止了批量申请"_s;
    case Cause::WindowClosed:
        return u"窗口已关闭"_s;
    case Cause::Refused:
        return u"网站拒绝了申请"_s;
    case Cause::NoSubmitLink:
        return u"试用页上没有提交申请的链接"_s;
    case Cause::DailyLimit:
        return u"今天申请的次数已经达到上限"_s;
    case Cause::ReplyUnread:
        return u"未等到网站回复"_s;
    case Cause::Busy:
        return u"网站繁忙"_s;
    case Cause::SlowDown:
        return u"网站要求放慢"_s;
    }
    return {};
}

// The service's own words in answer to the submit, when it had any.
QString replyText(const QString &reply)
{
    return reply.isEmpty() ? QString() : u"网站回复："_s + reply;
}

// "；网站回复：…" after the rest of a row, or nothing when the service had no words.
QString replyAfter(const QString &reply)
{
    return reply.isEmpty() ? QString() : u"；"_s + replyText(reply);
}

// Why the batch stopped before a trial; a failed load stops it only when it happens again.
QString stopReason(Cause cause, const QString &detail)
{
    if (cause == Cause::LoadFailed)
        return u"试用页接连没有打开"_s + bracketed(detail);
    return reason(cause, detail);
}

// How the user goes on after a stop: the batch goes on by itself after a new login, or once the
// main browser shows its trial's page again; after the user's own stop, 批量申请 again sends what
// has not gone out.
QString goingOn(Cause cause, bool byItself)
{
    if (byItself && cause == Cause::LoginEnded)
        return u"，登录后将自动继续"_s;
    if (byItself)
        return u"；回到试用页后将自动继续"_s;
    switch (cause) {
    case Cause::LeftByUser:
    case Cause::StoppedByUser:
        return u"；再按“批量申请”会接着提交还没有提交的试用"_s;
    case Cause::SlowDown:
        return u"；再按“批量申请”会以放慢的节奏接着提交"_s;
    default:
        return {};
    }
}

// What came after a submit instead of a reply that could be read.
QString unreadBecause(Cause cause, const QString &detail)
{
    switch (cause) {
    case Cause::LoginEnded:
        return u"网站随后显示了登录页"_s;
    case Cause::OtherPage:
        return u"网站显示了别的页面"_s + bracketed(detail);
    case Cause::LoadFailed:
        return u"随后的页面没有打开"_s + bracketed(detail);
    case Cause::StillLoading:
        return u"随后的页面还没有加载完"_s;
    case Cause::NotShownAnew:
        return u"浏览器显示了别的试用页"_s;
    default:
        return reason(cause, detail);
    }
}

QString answerText(const QString &answer)
{
    return answer.isEmpty() ? QString() : u"；答案：%1"_s.arg(answer);
}

// The row of a trial whose submit went out.
QString submittedDescription(const TrialOutcome &outcome)
{
    switch (outcome.cause) {
    case Cause::None:
        return (outcome.answer.isEmpty() ? u"已提交申请（无需答案）"_s
                                         : u"已提交申请，答案：%1"_s.arg(outcome.answer))
            + replyAfter(outcome.reply);
    case Cause::ReplyUnread:
        return u"已提交，未等到网站回复"_s + answerText(outcome.answer);
    default:
        return u"已提交，未能读到网站回复（"_s + unreadBecause(outcome.cause, outcome.detail)
            + u"）"_s + answerText(outcome.answer) + replyAfter(outcome.reply);
    }
}

// Why the trial did not go out, and, for a trial the batch takes up again by itself, that it will.
QString reasonOf(const TrialOutcome &outcome)
{
    if (outcome.resumes && outcome.cause == Cause::LoginEnded)
        return u"登录已失效，请重新登录"_s + goingOn(outcome.cause, true);
    return reason(outcome.cause, outcome.detail)
        + (outcome.resumes ? goingOn(outcome.cause, true) : QString());
}

} // namespace

namespace OutcomeMarks {

QString description(const TrialOutcome &outcome)
{
    switch (outcome.kind) {
    case TrialOutcome::Kind::Submitted:
        return submittedDescription(outcome);
    case TrialOutcome::Kind::NotSent:
        // The submit went out, and the service did not take it.
        if (outcome.cause == Cause::Refused)
            return u"已提交，网站没有受理；"_s + replyText(outcome.reply);
        if (outcome.clicked && outcome.cause == Cause::DailyLimit)
            return u"已提交，网站没有受理："_s + reason(outcome.cause, outcome.detail)
                + replyAfter(outcome.reply);
        // The login page answered the submit: the service took nothing without a session.
        if (outcome.clicked && outcome.cause == Cause::LoginEnded)
            return u"未提交：提交时登录已失效，登录后将重新提交"_s + replyAfter(outcome.reply);
        if (outcome.cause == Cause::Busy && outcome.resumes)
            return u"网站繁忙，稍后再试（第 %1 次）"_s.arg(outcome.busyTimes)
                + replyAfter(outcome.reply);
        if (outcome.cause == Cause::Busy)
            return u"未提交：网站繁忙（第 %1 次），请稍后再申请"_s.arg(outcome.busyTimes)
                + replyAfter(outcome.reply);
        return u"未提交："_s + reasonOf(outcome) + bracketed(replyText(outcome.reply));
    case TrialOutcome::Kind::NotReached:
        if (outcome.cause == Cause::DailyLimit || outcome.cause == Cause::LoginEnded)
            return u"未申请："_s + reasonOf(outcome);
        return u"未申请：批量申请已停止，因为"_s + stopReason(outcome.cause, outcome.detail)
            + (outcome.resumes ? goingOn(outcome.cause, true) : QString());
    case TrialOutcome::Kind::AppliedBefore:
        return u"以前已申请过，这次没有再提交"_s + replyAfter(outcome.reply);
    }
    return {};
}

QIcon icon(TrialOutcome::Kind kind)
{
    switch (kind) {
    case TrialOutcome::Kind::Submitted:
        return iconResource(u"submitted"_s);
    case TrialOutcome::Kind::NotSent:
        return iconResource(u"notsent"_s);
    case TrialOutcome::Kind::NotReached:
        return iconResource(u"notreached"_s);
    case TrialOutcome::Kind::AppliedBefore:
        return iconResource(u"appliedbefore"_s);
    }
    return {};
}

QString batchStopped(TrialOutcome::Cause cause, const QString &detail, bool goesOnByItself)
{
    if (goesOnByItself && cause == Cause::LoginEnded)
        return u"批量申请已停止：登录已失效，请重新登录"_s + goingOn(cause, true);
    return u"批量申请已停止："_s + stopReason(cause, detail) + goingOn(cause, goesOnByItself);
}

QString currentDescription()
{
    return u"正在申请"_s;
}

QIcon currentIcon()
{
    return iconResource(u"current"_s);
}

} // namespace OutcomeMarks
