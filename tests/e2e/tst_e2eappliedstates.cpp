// What became of the demo user's applications, as a user meets it on the real window with real
// browsers against the demo service: after the login the status line counts the wins waiting to
// be claimed, and 复制已申请 puts every trial applied for on the clipboard with its state.

#include "e2esteps.h"
#include "enginetestmain.h"
#include "tickmenukeys.h"
#include "triallistview.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHash>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

constexpr Timing FastTiming {.appliedScanMs = 100};

// The state as 复制已申请 writes it, for the name the service's own record gives it.
QString caption(const QString &state)
{
    const QHash<QString, QString> captions {
        {u"to-claim"_s, u"待领取"_s}, {u"claimed"_s, u"已领取"_s}, {u"pending"_s, u"审核中"_s},
        {u"not-won"_s, u"未获得"_s},  {u"expired"_s, u"已过期"_s}, {u"done"_s, u"已完成"_s},
    };
    return captions.value(state, u"(no such state: %1)"_s.arg(state));
}

} // namespace

class TestE2eAppliedStates : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void winsCountedAndEveryTrialCopied();
};

void TestE2eAppliedStates::winsCountedAndEveryTrialCopied()
{
    RunningService service;
    QVERIFY(service.ready());
    ServiceQuery query(serviceOrigin(service));
    const QList<ServiceQuery::SeededState> seeded = query.seededStates();
    QVERIFY(seeded.size() > 10);
    QStringList journal;
    LiveWindow window(service.settings(), FastTiming, PageFetcher::defaultTimeLimit,
                      Journal([&journal](const QString &line) { journal.append(line); }));

    QVERIFY(window.logIn(u"e2e"_s, u"demo"_s));
    QTRY_COMPARE_WITH_TIMEOUT(window.caption(), LoggedInCaption, Patience);
    const QString scanned = scanLine(window.settings(), query);
    QVERIFY2(scanned.endsWith(u"个，待领取 3 个]"_s), qPrintable(scanned));
    QTRY_COMPARE_WITH_TIMEOUT(window.status(), scanned, Patience);

    // From the list's menu, with the keyboard, as a user without a mouse does.
    QGuiApplication::clipboard()->clear();
    window.click(u"Label2"_s);
    window.list()->setFocus();
    QVERIFY(chooseFromTickMenuByKeyboard(*window.list(), u"copyApplied"_s));
    QTRY_VERIFY(!QGuiApplication::clipboard()->text().isEmpty());
    QStringList lines = QGuiApplication::clipboard()->text().split(u'\n');
    QCOMPARE(lines.takeLast(), QString());
    QCOMPARE(lines.takeFirst(), u"编号\t试品名称\t状态\t期限"_s);
    // Every trial once, in the order the scan found them.
    QCOMPARE(lines.size(), seeded.size());
    const QStringList found = window.form().scan().AppliedIds().split(u' ', Qt::SkipEmptyParts);
    QStringList journalled = journal.filter(u"mossbell: applied-trial "_s);
    QCOMPARE(journalled.size(), seeded.size());
    for (qsizetype k = 0; k < lines.size(); ++k) {
        const QStringList cells = lines.at(k).split(u'\t');
        QCOMPARE(cells.size(), 4);
        QCOMPARE(cells.at(0), found.at(k));
        const auto trial = std::find_if(seeded.cbegin(), seeded.cend(),
                                        [&](const auto &state) { return state.id == cells.at(0); });
        QVERIFY2(trial != seeded.cend(), qPrintable(cells.at(0)));
        QCOMPARE(cells.at(1), query.trial(trial->id).value(u"name"_s).toString());
        QCOMPARE(cells.at(2), caption(trial->state));
        QCOMPARE(cells.at(3), trial->deadline);
        QCOMPARE(journalled.at(k),
                 Journal::line(u"applied-trial"_s,
                               {{u"id"_s, trial->id},
                                {u"state"_s, trial->state},
                                {u"deadline"_s, trial->deadline}}));
    }
    QCOMPARE(window.status(), scanned);
}

MOSSBELL_ENGINE_TEST_MAIN(TestE2eAppliedStates)
#include "tst_e2eappliedstates.moc"
