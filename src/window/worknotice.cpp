/*
 * Words the notifications that tell how a run ended. workNotice puts the state into the title and
 * the counts into the body, followed by the stop sentence from OutcomeMarks when there is a cause;
 * an end without a cause reads as completed.
 */
#include "worknotice.h"

#include "outcomemarks.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

using Cause = TrialOutcome::Cause;

QString countsText(const OutcomeCounts &counts)
{
    // The submitted count shows even at zero, so the text is never empty.
    QStringList parts {u"已提交 %1 个"_s.arg(counts.submitted)};
    if (counts.refused > 0)
        parts.append(u"网站没有受理 %1 个"_s.arg(counts.refused));
    if (counts.notSent > 0)
        parts.append(u"未提交 %1 个"_s.arg(counts.notSent));
    return parts.join(u"，"_s);
}

QString stateText(const WorkEnd &end)
{
    // Must come first: the tests below dereference the cause.
    if (!end.cause)
        return u"已完成"_s;
    if (end.waits && *end.cause == Cause::LoginEnded)
        return u"暂停：请重新登录"_s;
    if (end.waits)
        return u"暂停：请处理网站显示的页面"_s;
    if (*end.cause == Cause::DailyLimit)
        return u"已结束"_s;
    return u"已停止"_s;
}

} // namespace

OutcomeCounts OutcomeCounts::of(const QList<TrialOutcome> &outcomes)
{
    OutcomeCounts counts;
    for (const TrialOutcome &outcome : outcomes) {
        // A daily limit counts as refused only after a click. Whatever else is not Submitted falls
        // into notSent, so one Refused, one unclicked DailyLimit and one AppliedBefore give
        // refused 1 and notSent 2.
        const bool turnedAway = outcome.kind == TrialOutcome::Kind::NotSent
            && (outcome.cause == Cause::Refused
                || (outcome.cause == Cause::DailyLimit && outcome.clicked));
        if (outcome.kind == TrialOutcome::Kind::Submitted)
            ++counts.submitted;
        else if (turnedAway)
            ++counts.refused;
        else
            ++counts.notSent;
    }
    return counts;
}

std::optional<Notifier::Notification> workNotice(const WorkEnd &end)
{
    // Ends of the user's own making give no notification, whatever waits says.
    if (end.cause
        && (*end.cause == Cause::StoppedByUser || *end.cause == Cause::LeftByUser
            || *end.cause == Cause::WindowClosed))
        return std::nullopt;
    const QString work = end.work == WorkEnd::Work::Day ? u"今日一键申请"_s : u"批量申请"_s;
    QString body = countsText(end.counts);
    if (end.cause)
        body += u'\n' + OutcomeMarks::batchStopped(*end.cause, end.detail, end.waits);
    // A login or an unexpected page is dealt with in the browser, so these two causes lead there;
    // other ends lead to the list.
    const bool atTheService
        = end.cause && (*end.cause == Cause::LoginEnded || *end.cause == Cause::OtherPage);
    return Notifier::Notification {work + stateText(end), body,
                                   atTheService ? Notifier::Panel::Browser : Notifier::Panel::List};
}

Notifier::Notification nothingPickedNotice(qsizetype listed)
{
    return {u"今日一键申请已完成"_s,
            u"采集到 %1 个试用，没有符合今日规则的，没有提交申请"_s.arg(listed),
            Notifier::Panel::List};
}
