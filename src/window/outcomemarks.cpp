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
    case Cause::LoginEnded:
        return u"登录已失效，请重新登录后再按“批量申请”继续"_s;
    case Cause::OtherPage:
        return u"网站显示了别的页面"_s + bracketed(detail);
    case Cause::LoadFailed:
        return u"试用页没有打开"_s + bracketed(detail);
    case Cause::StillLoading:
        return u"到提交的时候试用页还没有加载完"_s;
    case Cause::NotOpened:
        return u"浏览器显示的不是新打开的试用页"_s;
    case Cause::NoSubmitLink:
        return u"试用页上没有提交申请的链接"_s;
    case Cause::DailyLimit:
        return u"今天申请的次数已经达到上限"_s;
    }
    return {};
}

// Why the batch stopped before a trial; a failed load stops it only when it happens again.
QString stopReason(Cause cause, const QString &detail)
{
    if (cause == Cause::LoadFailed)
        return u"试用页接连没有打开"_s + bracketed(detail);
    return reason(cause, detail);
}

} // namespace

namespace OutcomeMarks {

QString description(const TrialOutcome &outcome)
{
    switch (outcome.kind) {
    case TrialOutcome::Kind::Submitted:
        return outcome.answer.isEmpty() ? u"已提交申请（无需答案）"_s
                                        : u"已提交申请，答案：%1"_s.arg(outcome.answer);
    case TrialOutcome::Kind::NotSent:
        return u"未提交："_s + reason(outcome.cause, outcome.detail);
    case TrialOutcome::Kind::NotReached:
        if (outcome.cause == Cause::DailyLimit || outcome.cause == Cause::LoginEnded)
            return u"未申请："_s + reason(outcome.cause, outcome.detail);
        return u"未申请：批量申请已停止，因为"_s + stopReason(outcome.cause, outcome.detail);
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
    }
    return {};
}

QString batchStopped(TrialOutcome::Cause cause, const QString &detail)
{
    return u"批量申请已停止："_s + stopReason(cause, detail);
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
