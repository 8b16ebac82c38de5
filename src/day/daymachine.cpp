/*
 * Runs the day's work as a state machine: wait for the login, wait for the scan, have the
 * categories collected, pick rows, have them applied for. It asks for work through signals and
 * learns of the results through calls such as collectionEnded() and batchFinished(), which take
 * effect only in the phase that waits for them. The login and scan flags outlast a run, so a later
 * start() can skip those waits. A run ends through end(), which records the result in the journal
 * before the phase changes.
 */
#include "daymachine.h"

#include "daypicks.h"
#include "trialcategories.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace {

using Cause = TrialOutcome::Cause;

QString captionsOf(const QList<int> &categoryIds)
{
    QStringList captions;
    for (const int id : categoryIds) {
        const std::optional<TrialCategory> category = TrialCategories::byId(id);
        // A number that is not in the table is written as it is, so the journal still shows it.
        captions.append(category ? category->caption : QString::number(id));
    }
    return captions.join(u',');
}

// The rule in force, for the journal: the categories and the count always, each other condition
// when it is set.
QList<Journal::Field> ruleFields(const DayRule &rule)
{
    QList<Journal::Field> fields {{u"categories"_s, captionsOf(rule.categoryIds)}};
    // Up to twelve significant digits without trailing zeros: 50 is written "50" and 9.9 is
    // written "9.9".
    if (rule.minPrice)
        fields.append({u"min-price"_s, QLocale::c().toString(*rule.minPrice, 'g', 12)});
    if (rule.minUnits)
        fields.append({u"min-units"_s, QString::number(*rule.minUnits)});
    if (rule.maxApplicants)
        fields.append({u"max-applicants"_s, QString::number(*rule.maxApplicants)});
    if (!rule.words.isEmpty())
        fields.append({u"words"_s, rule.words.join(u',')});
    if (!rule.skipWords.isEmpty())
        fields.append({u"skip-words"_s, rule.skipWords.join(u',')});
    fields.append({u"count"_s, QString::number(rule.count)});
    return fields;
}

QStringList idsAt(const QStringList &ids, const QList<int> &rows)
{
    QStringList at;
    // value() gives an empty string for a row outside the list, where at() would assert, so the
    // result has one entry for each row.
    for (const int row : rows)
        at.append(ids.value(row));
    return at;
}

} // namespace

DayMachine::DayMachine(const DayRule &rule, ListedRows listedRows, Journal journal, QObject *parent)
    : QObject(parent)
    , m_rule(rule)
    , m_listedRows(std::move(listedRows))
    , m_journal(std::move(journal))
{ }

bool DayMachine::running() const
{
    // The switch names the phases and has no default, which lets a compiler warn when a new phase
    // is not sorted into either group.
    switch (m_phase) {
    case Phase::AwaitingLogin:
    case Phase::AwaitingScan:
    case Phase::Collecting:
    case Phase::Applying:
        return true;
    case Phase::Idle:
    case Phase::Finished:
    case Phase::Stopped:
        return false;
    }
    return false;
}

void DayMachine::start()
{
    if (running())
        return;
    // What the previous run left behind is cleared before anything is announced; pick() sets the
    // batch flag again once this run really asks for a batch.
    m_ranTheLastBatch = false;
    m_stopCause.reset();
    m_journal.write(u"day-start"_s, ruleFields(m_rule));
    if (!m_loginSeen) {
        m_journal.write(u"day-wait"_s, {{u"for"_s, u"login"_s}});
        enter(Phase::AwaitingLogin);
    } else if (!m_scanEnded) {
        m_journal.write(u"day-wait"_s, {{u"for"_s, u"scan"_s}});
        enter(Phase::AwaitingScan);
    } else {
        collect();
    }
}

void DayMachine::stopByUser()
{
    if (running())
        end(Phase::Stopped, u"stopped-by-user"_s);
}

void DayMachine::userCollects()
{
    // A collection the user starts ends the day while it waits or collects. Once the batch is
    // being applied for, the rows are already picked and the day goes on.
    if (running() && m_phase != Phase::Applying)
        end(Phase::Stopped, u"given-way"_s);
}

void DayMachine::userStartsBatch()
{
    // Cleared even when no day is running: after a finished day the flag may still be set, and the
    // newest batch is now the user's.
    m_ranTheLastBatch = false;
    if (running())
        end(Phase::Stopped, u"given-way"_s);
}

void DayMachine::windowClosing()
{
    if (running())
        end(Phase::Stopped, u"closed"_s);
}

void DayMachine::loginSeen()
{
    // Remembered in every phase, so that a start() after the login does not wait for it again.
    m_loginSeen = true;
    if (m_phase != Phase::AwaitingLogin)
        return;
    if (m_scanEnded) {
        collect();
    } else {
        m_journal.write(u"day-wait"_s, {{u"for"_s, u"scan"_s}});
        enter(Phase::AwaitingScan);
    }
}

void DayMachine::scanEnded()
{
    // The scan begins with the login.
    m_loginSeen = true;
    m_scanEnded = true;
    // A scan that ends while the login is still awaited proves both, so the day goes straight to
    // collecting and skips AwaitingScan.
    if (m_phase == Phase::AwaitingLogin || m_phase == Phase::AwaitingScan)
        collect();
}

void DayMachine::collectionEnded()
{
    // Collections that end in another phase are not the day's own and must not trigger a pick.
    if (m_phase == Phase::Collecting)
        pick();
}

void DayMachine::batchFinished()
{
    if (m_phase == Phase::Applying)
        end(Phase::Finished, u"finished"_s);
}

void DayMachine::batchStopped(TrialOutcome::Cause cause, const QString &detail, bool goesOnByItself)
{
    if (m_phase != Phase::Applying)
        return;
    // Tested before the causes: a batch that resumes by itself keeps the day in Applying whatever
    // stopped it, and only a wait is written to the journal.
    if (goesOnByItself) {
        QList<Journal::Field> fields {{u"for"_s, u"batch"_s},
                                      {u"cause"_s, TrialOutcome::causeName(cause)}};
        if (!detail.isEmpty())
            fields.append({u"detail"_s, detail});
        m_journal.write(u"day-wait"_s, fields);
    } else if (cause == Cause::DailyLimit) {
        end(Phase::Finished, u"daily-limit"_s);
    } else if (cause == Cause::StoppedByUser || cause == Cause::LeftByUser) {
        end(Phase::Stopped, u"stopped-by-user"_s);
    } else if (cause == Cause::WindowClosed) {
        end(Phase::Stopped, u"closed"_s);
    } else {
        // The one branch that hands the cause to end(). The results above already say why the day
        // ended.
        end(Phase::Stopped, u"stopped"_s, cause);
    }
}

void DayMachine::batchDropped()
{
    if (m_phase == Phase::Applying)
        end(Phase::Stopped, u"list-emptied"_s);
}

void DayMachine::collect()
{
    m_journal.write(u"day-collect"_s, {{u"categories"_s, captionsOf(m_rule.categoryIds)}});
    Q_EMIT collectRequested(m_rule.categoryIds);
    enter(Phase::Collecting);
}

void DayMachine::pick()
{
    // Rows and ids are taken in one call because the picks are row numbers into this very list; a
    // second call might return a changed list and pair them with other trials.
    const Listed listed = m_listedRows();
    const DayPicks picks = dayPicks(listed.rows, m_rule);
    for (const DayPicks::LeftOut &left : picks.leftOut) {
        m_journal.write(u"day-left-out"_s,
                        {{u"condition"_s, DayPicks::conditionName(left.condition)},
                         {u"rows"_s, QString::number(left.rows.size())},
                         {u"trials"_s, idsAt(listed.ids, left.rows).join(u',')}});
    }
    const QStringList picked = idsAt(listed.ids, picks.picked);
    m_journal.write(u"day-picks"_s,
                    {{u"listed"_s, QString::number(listed.rows.size())},
                     {u"picked"_s, QString::number(picked.size())},
                     {u"trials"_s, picked.join(u',')}});
    // Sent for an empty pick too, before the day ends for lack of rows.
    Q_EMIT tickRequested(picked);
    if (picked.isEmpty()) {
        // The day is ended before nothingPicked goes out, so its receivers find the phase already
        // Finished. The batch flag stays false, as start() left it.
        end(Phase::Finished, u"nothing-picked"_s);
        Q_EMIT nothingPicked(listed.rows.size());
        return;
    }
    // Set before the request, so that a receiver called directly by the signal already finds the
    // batch marked as the day's.
    m_ranTheLastBatch = true;
    Q_EMIT batchRequested(picked);
    enter(Phase::Applying);
}

void DayMachine::enter(Phase phase)
{
    // The phase is stored before the signal, so a receiver that calls running() gets the new
    // answer.
    m_phase = phase;
    Q_EMIT phaseChanged(phase);
}

void DayMachine::end(Phase phase, const QString &result, std::optional<TrialOutcome::Cause> cause)
{
    // Stored on each ending, also when it is empty, and before enter(), so receivers of
    // phaseChanged see the cause that belongs to this ending. For the same reason the journal has
    // its day-end entry before they run.
    m_stopCause = cause;
    QList<Journal::Field> fields {{u"result"_s, result}};
    if (cause)
        fields.append({u"cause"_s, TrialOutcome::causeName(*cause)});
    m_journal.write(u"day-end"_s, fields);
    enter(phase);
}
