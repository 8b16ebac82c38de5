#pragma once

#include "livetestconstants.h"
#include "livewindow.h"
#include "runningservice.h"
#include "scancount.h"
#include "servicequery.h"
#include "triallistview.h"
#include "webenginebrowser.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

// Steps and expectations shared by the end-to-end tests: the demo user's login through the form,
// and what the service says a category's collection must yield.

// What the collection of a category must list for the demo user, in order.
inline QStringList expectedCollection(ServiceQuery &query, int oCatId)
{
    return query.expectedCollection(oCatId, query.seededApplied());
}

// The first offers of the first category as a service of the same seed lists them: a test names
// its service's faulty trials by them before that service starts. Empty when none could be read.
inline QStringList firstListedOffers(qsizetype count)
{
    RunningService reference;
    if (!reference.ready())
        return {};
    ServiceQuery query(serviceOrigin(reference));
    const QStringList listed = expectedCollection(query, BeautyCategory);
    return listed.size() >= count ? listed.first(count) : QStringList();
}

// Every event of the service's log, in the order the service saw them.
inline QList<QJsonObject> allEvents(const RunningService &service)
{
    QList<QJsonObject> events;
    QFile file(service.logPath());
    if (!file.open(QIODevice::ReadOnly))
        return events;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (!line.isEmpty())
            events.append(QJsonDocument::fromJson(line).object());
    }
    return events;
}

// The trial ids of the service's "apply" events, in order.
inline QStringList appliedTrials(const RunningService &service)
{
    QStringList ids;
    for (const QJsonObject &event : service.events(u"apply"_s))
        ids.append(event.value(u"trial"_s).toString());
    return ids;
}

// The trial ids of the service's "apply" events that it accepted, in order.
inline QStringList acceptedTrials(const RunningService &service)
{
    QStringList ids;
    for (const QJsonObject &event : service.events(u"apply"_s)) {
        if (event.value(u"accepted"_s).toBool())
            ids.append(event.value(u"trial"_s).toString());
    }
    return ids;
}

// The "apply" events of the service's log from its event number `mark` on.
inline QList<QJsonObject> applicationsSince(const RunningService &service, qsizetype mark)
{
    QList<QJsonObject> applications;
    for (const QJsonObject &event : allEvents(service).mid(mark)) {
        if (event.value(u"event"_s).toString() == u"apply")
            applications.append(event);
    }
    return applications;
}

// The trial ids of the service's "apply" events from its event number `mark` on, in order.
inline QStringList trialsAppliedSince(const RunningService &service, qsizetype mark)
{
    QStringList ids;
    for (const QJsonObject &event : applicationsSince(service, mark))
        ids.append(event.value(u"trial"_s).toString());
    return ids;
}

// Whether the service served a page at `path` from its event number `mark` on.
inline bool servedSince(const RunningService &service, qsizetype mark, const QString &path)
{
    const QList<QJsonObject> events = allEvents(service).mid(mark);
    return std::any_of(events.cbegin(), events.cend(), [&](const QJsonObject &event) {
        return event.value(u"event"_s).toString() == u"page"
            && event.value(u"path"_s).toString() == path;
    });
}

// Opens the trial centre in the main browser and waits until the service has served it. The
// browser sent whatever the window asked of it before this page, so the page served marks the end
// of what came before: what the service logged until then is all that was sent.
inline bool openTrialCentreAsMark(const LiveWindow &window, const RunningService &service)
{
    const qsizetype mark = allEvents(service).size();
    const QString trialCentre = window.settings().address(window.settings().TrialHost);
    window.click(u"Command4"_s);
    // Served, and shown: the next step starts from the trial centre's page, not from a load.
    return LiveWindow::waitFor(
        [&] {
            return servedSince(service, mark, u"/try"_s) && window.browser(1)->document()
                && window.browser(1)->locationUrl() == trialCentre;
        },
        Patience);
}

// What the window recorded for a trial in this run, if anything.
inline std::optional<TrialOutcome> outcomeOf(const LiveWindow &window, const QString &id)
{
    const TrialOutcomes &outcomes = window.form().outcomes();
    return outcomes.contains(id) ? std::optional(outcomes.value(id)) : std::nullopt;
}

// What the list row of trial `id` tells the user about it: the accessible description of its
// cells when every cell agrees and the tooltips say the same; a note of the disagreement otherwise.
inline QString rowOutcomeText(const LiveWindow &window, const QString &id)
{
    const QTreeWidget *list = window.list();
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        const QTreeWidgetItem *item = list->topLevelItem(row);
        if (item->text(1) != id)
            continue;
        const QString description = item->data(0, Qt::AccessibleDescriptionRole).toString();
        for (int column = 0; column < list->columnCount(); ++column) {
            if (item->toolTip(column) != description
                || item->data(column, Qt::AccessibleDescriptionRole).toString() != description)
                return u"(cells disagree)"_s;
        }
        if (item->icon(0).isNull() != description.isEmpty())
            return u"(icon and description disagree)"_s;
        return description;
    }
    return u"(no row)"_s;
}

// The demo service's reply to an application it accepts, shown in the trial page.
inline const QString AcceptedReply = u"申请成功，请等待审核"_s;

inline QString submittedRowText(const QString &answer)
{
    return u"已提交申请，答案："_s + answer + u"；网站回复："_s + AcceptedReply;
}

// The answer the service counts as right for a trial: the report sentence for report trials.
inline QString rightAnswer(ServiceQuery &query, const QString &id)
{
    return query.trial(id).value(u"answer"_s).toString();
}

// Every application the service saw went out with the answer it counts as right, and was taken.
inline void verifyRightAnswers(const RunningService &service, ServiceQuery &query)
{
    for (const QJsonObject &event : service.events(u"apply"_s)) {
        const QString id = event.value(u"trial"_s).toString();
        QCOMPARE(event.value(u"answer"_s).toString(), rightAnswer(query, id));
        QVERIFY2(event.value(u"right"_s).toBool(), qPrintable(id));
        QVERIFY2(event.value(u"accepted"_s).toBool(), qPrintable(id));
    }
}

inline bool isQuestionTrial(ServiceQuery &query, const QString &id)
{
    return query.trial(id).value(u"kind"_s).toString() == u"question";
}

// Logs the demo user in through the login form in the main browser, waits for the caption's
// login mark and the applied-trials count on the status line, switches to the batch panel with
// its arrow and collects the first category. Check QTest::currentTestFailed() afterwards.
inline void logInAndCollect(LiveWindow &window, ServiceQuery &query)
{
    QVERIFY(window.logIn(u"e2e"_s, u"demo"_s));
    QTRY_COMPARE_WITH_TIMEOUT(window.caption(), LoggedInCaption, Patience);
    QTRY_COMPARE_WITH_TIMEOUT(window.status(), scanLine(window.settings(), query), Patience);
    window.click(u"Label2"_s);
    QVERIFY(window.inFront(u"Frame2"_s));
    window.click(BeautyButton);
    QVERIFY(window.timer(2)->isActive());
    QTRY_VERIFY_WITH_TIMEOUT(!window.timer(2)->isActive(), Patience);
    QCOMPARE(window.status(), scanLine(window.settings(), query));
    QCOMPARE(window.columnTexts(1), expectedCollection(query, BeautyCategory));
}
