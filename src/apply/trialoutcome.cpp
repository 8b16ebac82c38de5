#include "trialoutcome.h"

using namespace Qt::StringLiterals;

QString TrialOutcome::kindName(Kind kind)
{
    switch (kind) {
    case Kind::Submitted:
        return u"submitted"_s;
    case Kind::NotSent:
        return u"not-sent"_s;
    case Kind::NotReached:
        return u"not-reached"_s;
    case Kind::AppliedBefore:
        return u"applied-before"_s;
    }
    // Reached only by a value outside the enum. Without a default label, a compiler can warn when
    // a new kind has no name here.
    return {};
}

QString TrialOutcome::causeName(Cause cause)
{
    switch (cause) {
    case Cause::None:
        return {};
    case Cause::NoAnswer:
        return u"no-answer"_s;
    case Cause::NoAnswerField:
        return u"no-answer-field"_s;
    case Cause::QuestionUnreadable:
        return u"question-unreadable"_s;
    case Cause::LoginEnded:
        return u"login-ended"_s;
    case Cause::OtherPage:
        return u"other-page"_s;
    case Cause::LoadFailed:
        return u"load-failed"_s;
    case Cause::StillLoading:
        return u"still-loading"_s;
    case Cause::NotShownAnew:
        return u"not-shown-anew"_s;
    case Cause::LeftByUser:
        return u"left-by-user"_s;
    case Cause::StoppedByUser:
        return u"stopped-by-user"_s;
    case Cause::WindowClosed:
        return u"window-closed"_s;
    case Cause::NoSubmitLink:
        return u"no-submit-link"_s;
    case Cause::Refused:
        return u"refused"_s;
    case Cause::DailyLimit:
        return u"daily-limit"_s;
    case Cause::ReplyUnread:
        return u"reply-unread"_s;
    case Cause::Busy:
        return u"busy"_s;
    case Cause::SlowDown:
        return u"slow-down"_s;
    }
    return {};
}

QList<Journal::Field> TrialOutcome::journalFields(const QString &trialId) const
{
    QList<Journal::Field> fields {{u"trial"_s, trialId}, {u"outcome"_s, kindName(kind)}};
    if (kind == Kind::Submitted)
        fields.append({u"answer"_s, answer});
    if (cause != Cause::None)
        fields.append({u"cause"_s, causeName(cause)});
    if (!detail.isEmpty())
        fields.append({u"detail"_s, detail});
    if (!reply.isEmpty())
        fields.append({u"reply"_s, reply});
    if (cause == Cause::Busy)
        fields.append({u"busy-times"_s, QString::number(busyTimes)});
    if (resumes)
        fields.append({u"resumes"_s, u"yes"_s});
    return fields;
}
