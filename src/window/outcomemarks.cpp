#include "outcomemarks.h"

using namespace Qt::StringLiterals;

namespace {

QIcon iconResource(const QString &name)
{
    return QIcon(u":/mossbell/window/icons/"_s + name + u".svg"_s);
}

} // namespace

namespace OutcomeMarks {

QString description(const TrialOutcome &outcome)
{
    switch (outcome.kind) {
    case TrialOutcome::Kind::Submitted:
        return outcome.answer.isEmpty() ? u"已提交申请（无需答案）"_s
                                        : u"已提交申请，答案：%1"_s.arg(outcome.answer);
    case TrialOutcome::Kind::NoAnswer:
        return u"未提交：没有找到答案（商品页打不开，或商品页上没有问题的关键词）"_s;
    case TrialOutcome::Kind::NotReached:
        return u"未申请：今天申请的次数已经达到上限"_s;
    }
    return {};
}

QIcon icon(TrialOutcome::Kind kind)
{
    switch (kind) {
    case TrialOutcome::Kind::Submitted:
        return iconResource(u"submitted"_s);
    case TrialOutcome::Kind::NoAnswer:
        return iconResource(u"noanswer"_s);
    case TrialOutcome::Kind::NotReached:
        return iconResource(u"notreached"_s);
    }
    return {};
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
