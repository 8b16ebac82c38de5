#include "outcomemarks.h"

namespace {

QIcon iconResource(const QString &name)
{
    return QIcon(u":/mossbell/window/icons/"_qs + name + u".svg"_qs);
}

} // namespace

namespace OutcomeMarks {

QString description(const TrialOutcome &outcome)
{
    switch (outcome.kind) {
    case TrialOutcome::Kind::Submitted:
        return outcome.answer.isEmpty() ? u"已提交申请（无需答案）"_qs
                                        : u"已提交申请，答案：%1"_qs.arg(outcome.answer);
    case TrialOutcome::Kind::NoAnswer:
        return u"未提交：没有找到答案（商品页打不开，或商品页上没有问题的关键词）"_qs;
    case TrialOutcome::Kind::NotReached:
        return u"未申请：今天申请的次数已经达到上限"_qs;
    }
    return {};
}

QIcon icon(TrialOutcome::Kind kind)
{
    switch (kind) {
    case TrialOutcome::Kind::Submitted:
        return iconResource(u"submitted"_qs);
    case TrialOutcome::Kind::NoAnswer:
        return iconResource(u"noanswer"_qs);
    case TrialOutcome::Kind::NotReached:
        return iconResource(u"notreached"_qs);
    }
    return {};
}

QString currentDescription()
{
    return u"正在申请"_qs;
}

QIcon currentIcon()
{
    return iconResource(u"current"_qs);
}

} // namespace OutcomeMarks
