#pragma once

#include "settings.h"
#include "trialoutcomes.h"

#include <QString>
#include <QStringList>

// The trial service that the tests of the batch and of the single application show in the fake
// main browser (its hosts, its trial addresses and a trial page that asks a question), and how
// those tests read what became of its trials 1 and 2.

inline Settings fakeTrialServiceSettings()
{
    using namespace Qt::StringLiterals;
    Settings settings;
    settings.Scheme = Settings::AddressScheme::Http; // as the demo service speaks
    settings.TrialHost = u"try.test"_s;
    settings.LoginHost = u"login.test"_s;
    return settings;
}

inline QString trialAddress(const QString &id)
{
    using namespace Qt::StringLiterals;
    return u"http://try.test/item.htm?id="_s + id;
}

// A trial page that asks a question: its answer field waits for the answer. `reply` is what the
// page shows after its submit.
inline QString trialHtml(const QString &reply = {})
{
    using namespace Qt::StringLiterals;
    return u"<html><body><p>价值 :100</p><input name=\"J_AnswerInput\" id=\"J_AnswerInput\">"
           "<a href=\"javascript:void(0)\">申请</a><a href=\"javascript:void(0);\">提交</a>"
           "<p class=\"result\">"_s
        + reply + u"</p></body></html>"_s;
}

// Every outcome recorded for trials 1 and 2, as "id=kind:cause", with "+" when a batch goes on
// with the trial by itself.
inline QStringList outcomeLines(const TrialOutcomes &outcomes)
{
    using namespace Qt::StringLiterals;
    QStringList lines;
    for (const QString &id : {u"1"_s, u"2"_s}) {
        if (!outcomes.contains(id))
            continue;
        const TrialOutcome outcome = outcomes.value(id);
        lines.append(id + u'=' + TrialOutcome::kindName(outcome.kind)
                     + (outcome.cause == TrialOutcome::Cause::None
                            ? QString()
                            : u':' + TrialOutcome::causeName(outcome.cause))
                     + (outcome.resumes ? u"+"_s : QString()));
    }
    return lines;
}
