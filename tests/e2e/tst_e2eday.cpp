// The day in one action, on the real window with real browsers against the demo service, and the
// desktop told through its notification service on a private session bus (dbus-run-session):
// --day with a rule in the settings file, then the demo user's login; the day reads only its
// categories, submits exactly the rule's picks, the best chance first, up to the service's daily
// limit, and the desktop hears of the wins that the scan found waiting to be claimed, and of the
// day's end.

#include "daymachine.h"
#include "e2esteps.h"
#include "enginetestmain.h"
#include "mocknotificationserver.h"

#include <QRegularExpression>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// As in the daily limit's test: room for a trial page and its shop page between two trials.
constexpr Timing FastTiming {
    .appliedScanMs = 100, .categoryPageMs = 1500, .batchStepMs = 2500, .batchPauseMs = 400};
constexpr int DailyLimit = 4;

// Two of the nine categories, a price floor, a most of applicants, words to leave out, and more
// picks than the day's limit lets through.
const QString Rule = u"DayCategories=手机数码，彩妆香水\n"
                     "DayMinPrice=100\n"
                     "DayMaxApplicants=5000\n"
                     "DaySkipWords=移动电源 买一送一\n"
                     "DayCount=6\n"_s;
const QList<int> RuleCategories {40, 21};

struct Listed
{
    QString id;
    QString name;
    double price = 0;
    double units = 0;
    double applicants = 0;
};

// The rule's picks, the best chance first, worked out here from the service's own data for what
// the collection of the rule's categories lists.
QStringList expectedPicks(ServiceQuery &query)
{
    QList<Listed> kept;
    for (const int category : RuleCategories) {
        for (const QString &id : expectedCollection(query, category)) {
            const QJsonObject trial = query.trial(id);
            const Listed row {id, trial.value(u"name"_s).toString(),
                              trial.value(u"price"_s).toString().toDouble(), // "225.00"
                              trial.value(u"units"_s).toDouble(),
                              trial.value(u"applicants"_s).toDouble()};
            if (row.price >= 100 && row.applicants <= 5000 && !row.name.contains(u"移动电源"_s)
                && !row.name.contains(u"买一送一"_s))
                kept.append(row);
        }
    }
    std::stable_sort(kept.begin(), kept.end(), [](const Listed &a, const Listed &b) {
        const double chanceA = a.units / (a.applicants + 1);
        const double chanceB = b.units / (b.applicants + 1);
        return chanceA != chanceB ? chanceA > chanceB : a.price > b.price;
    });
    QStringList picks;
    for (const Listed &row : kept.first(std::min<qsizetype>(6, kept.size())))
        picks.append(row.id);
    return picks;
}

// The categories whose offers the list pages asked the service for, in the order first asked.
QList<int> categoriesRead(const QList<QJsonObject> &events)
{
    static const QRegularExpression offers(u"^/try/json/offers\\.htm\\?o_cat_id=(\\d+)&"_s);
    QList<int> categories;
    for (const QJsonObject &event : events) {
        const QRegularExpressionMatch read = offers.match(event.value(u"path"_s).toString());
        if (read.hasMatch() && !categories.contains(read.captured(1).toInt()))
            categories.append(read.captured(1).toInt());
    }
    return categories;
}

} // namespace

class TestE2eDay : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dayFromTheLoginToTheLimit();
};

void TestE2eDay::dayFromTheLoginToTheLimit()
{
    MockNotificationServer desktop(u"body body-markup actions"_s);
    QVERIFY(desktop.ready(Patience));
    RunningService service({u"--daily-limit"_s, QString::number(DailyLimit)});
    QVERIFY(service.ready());
    ServiceQuery query(serviceOrigin(service));
    const QStringList picks = expectedPicks(query);
    QCOMPARE(picks.size(), 6);

    QString error;
    const std::optional<Settings> settings
        = Settings::fromIni(QString::fromUtf8(service.ini()) + Rule, u"e2e"_s, &error);
    QVERIFY2(settings, qPrintable(error));
    LiveWindow window(*settings, FastTiming);
    // --day: the day waits for the login.
    window.form().startDay();
    QCOMPARE(window.form().day().phase(), DayMachine::Phase::AwaitingLogin);
    QVERIFY(window.status().contains(u"[今日一键申请：等待登录 · 规则：手机数码、彩妆香水"_s));

    QVERIFY(window.logIn(u"e2e"_s, u"demo"_s));
    QTRY_COMPARE_WITH_TIMEOUT(window.caption(), LoggedInCaption, Patience);
    QTRY_COMPARE_WITH_TIMEOUT(window.form().day().phase(), DayMachine::Phase::Applying,
                              4 * Patience);
    // The rows are ticked exactly as the rule picks them.
    QStringList ticked = window.list()->checkedIds();
    QStringList picked = picks;
    std::sort(ticked.begin(), ticked.end());
    std::sort(picked.begin(), picked.end());
    QCOMPARE(ticked, picked);
    QTRY_COMPARE_WITH_TIMEOUT(window.form().day().phase(), DayMachine::Phase::Finished,
                              4 * Patience);

    // The service saw the rule's two categories read, and nothing else; then exactly the rule's
    // picks submitted, the best chance first, up to its daily limit.
    const QList<QJsonObject> events = allEvents(service);
    QCOMPARE(categoriesRead(events), RuleCategories);
    QCOMPARE(appliedTrials(service), picks.first(DailyLimit));
    QCOMPARE(acceptedTrials(service), picks.first(DailyLimit));
    const auto firstApply = std::find_if(events.cbegin(), events.cend(), [](const QJsonObject &e) {
        return e.value(u"event"_s).toString() == u"apply";
    });
    QVERIFY(categoriesRead(QList<QJsonObject>(firstApply, events.cend())).isEmpty());

    // The desktop heard twice: at the scan's end, of the demo user's wins waiting to be claimed,
    // each by its name with its deadline, in the order the scan found them; at the end, with what
    // was sent.
    QTRY_COMPARE_WITH_TIMEOUT(desktop.notifyCalls().size(), 2, Patience);
    QStringList wins;
    const QList<ServiceQuery::SeededState> seeded = query.seededStates();
    for (const QString &id : window.form().scan().AppliedIds().split(u' ', Qt::SkipEmptyParts)) {
        for (const ServiceQuery::SeededState &trial : seeded) {
            if (trial.id == id && trial.state == u"to-claim")
                wins.append(query.trial(id).value(u"name"_s).toString() + u"：期限 "_s
                            + trial.deadline);
        }
    }
    QCOMPARE(wins.size(), 3);
    const QVariantList winsNotify = desktop.notifyCalls().constFirst();
    QCOMPARE(winsNotify.at(3).toString(), u"3 个试用待领取"_s);
    QCOMPARE(winsNotify.at(4).toString(), wins.join(u'\n').toHtmlEscaped());
    const QVariantList notify = desktop.notifyCalls().constLast();
    QCOMPARE(notify.at(0).toString(), u"Mossbell"_s);
    QCOMPARE(notify.at(3).toString(), u"今日一键申请已结束"_s);
    QCOMPARE(
        notify.at(4).toString(),
        u"已提交 %1 个，未提交 %2 个\n批量申请已停止：今天申请的次数已经达到上限"_s.arg(DailyLimit)
            .arg(picks.size() - DailyLimit));
    QCOMPARE(notify.at(5).toStringList(), QStringList({u"default"_s, u"查看"_s}));
    QCOMPARE(MockNotificationServer::hintsOf(notify.at(6)),
             (QVariantMap {{u"desktop-entry"_s, u"mossbell"_s}}));
    qInfo("the notification server's log:\n%s", qUtf8Printable(desktop.log()));
}

MOSSBELL_ENGINE_TEST_MAIN(TestE2eDay)
#include "tst_e2eday.moc"
