// Ticking by rule, as a user does it with the keyboard alone: the list's menu ticks the trials
// with the best chance of being picked, and the batch applies for exactly those, in list order,
// each with its right answer. A day's work the same way: every category collected into one list
// from the menu, the best chances across all of them applied for, the list copied.

#include "e2esteps.h"
#include "enginetestmain.h"
#include "tickmenukeys.h"
#include "triallistview.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputDialog>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Room for a trial page and its shop page between two batch ticks, as in the application test.
constexpr Timing FastTiming {
    .appliedScanMs = 100, .categoryPageMs = 1500, .batchStepMs = 2500, .batchPauseMs = 400};
constexpr int Picked = 5;
// The o_cat_id of the category buttons, in their order.
constexpr int CategoryIds[] = {1, 100, 58, 40, 21, 82, 110, 75, 122};

// The `count` listed trials with the best chance by the service's own figures (units offered ÷
// (applicants + 1), the higher price first between equal chances), in list order.
QStringList bestChances(ServiceQuery &query, const QStringList &listed, int count)
{
    struct Figures
    {
        qsizetype position;
        double chance;
        double price;
    };
    QList<Figures> rows;
    for (qsizetype i = 0; i < listed.size(); ++i) {
        const QJsonObject trial = query.trial(listed.at(i));
        rows.append(
            {i, trial.value(u"units"_s).toDouble() / (trial.value(u"applicants"_s).toDouble() + 1),
             trial.value(u"price"_s).toString().toDouble()});
    }
    std::stable_sort(rows.begin(), rows.end(), [](const Figures &a, const Figures &b) {
        return a.chance != b.chance ? a.chance > b.chance : a.price > b.price;
    });
    rows.resize(std::min<qsizetype>(count, rows.size()));
    std::sort(rows.begin(), rows.end(),
              [](const Figures &a, const Figures &b) { return a.position < b.position; });
    QStringList ids;
    for (const Figures &row : rows)
        ids.append(listed.at(row.position));
    return ids;
}

// Ticks the `count` best chances from the list's menu with the keyboard: the menu key, down to
// "the best chances", Enter; the count typed over the proposed one, Enter.
void tickBestChancesByKeyboard(TrialListView *list, int count)
{
    list->setFocus();
    list->setCurrentItem(list->topLevelItem(0));
    QVERIFY(chooseFromTickMenuByKeyboard(*list, u"tickBestChance"_s));
    QInputDialog *popup = nullptr;
    QTRY_VERIFY((popup = list->findChild<QInputDialog *>()) && popup->isVisible());
    QTRY_VERIFY(popup->focusWidget());
    QWidget *field = popup->focusWidget();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, QString::number(count));
    QTest::keyClick(field, Qt::Key_Return);
}

QStringList tickedInListOrder(const LiveWindow &window)
{
    QStringList ids;
    const QStringList listed = window.columnTexts(1);
    for (int row = 0; row < listed.size(); ++row) {
        if (window.isTicked(row))
            ids.append(listed.at(row));
    }
    return ids;
}

} // namespace

class TestE2eTickMenu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bestChancesTickedByKeyboardAreAppliedFor();
    void aDayAcrossAllCategories();
};

void TestE2eTickMenu::bestChancesTickedByKeyboardAreAppliedFor()
{
    RunningService service;
    QVERIFY(service.ready());
    ServiceQuery query(serviceOrigin(service));
    LiveWindow window(service.settings(), FastTiming);
    logInAndCollect(window, query);
    if (QTest::currentTestFailed())
        return;
    const QStringList expected = bestChances(query, window.columnTexts(1), Picked);
    QCOMPARE(expected.size(), Picked);

    tickBestChancesByKeyboard(window.list(), Picked);
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE(tickedInListOrder(window), expected);

    window.click(u"Command19"_s);
    QVERIFY(window.batch().running());
    QTRY_VERIFY_WITH_TIMEOUT(!window.batch().running(), Patience);
    QTRY_COMPARE_WITH_TIMEOUT(appliedTrials(service), expected, Patience);
    QVERIFY(openTrialCentreAsMark(window, service));
    QCOMPARE(appliedTrials(service), expected);
    verifyRightAnswers(service, query);
}

void TestE2eTickMenu::aDayAcrossAllCategories()
{
    // Two list pages per category keep nine categories within a minute at this pace.
    RunningService service({u"--pages"_s, u"2"_s, u"--offers-per-page"_s, u"30"_s});
    QVERIFY(service.ready());
    ServiceQuery query(serviceOrigin(service));
    LiveWindow window(service.settings(), FastTiming);
    QVERIFY(window.logIn(u"e2e"_s, u"demo"_s));
    QTRY_COMPARE_WITH_TIMEOUT(window.caption(), LoggedInCaption, Patience);
    const QStringList applied = query.seededApplied();
    QTRY_COMPARE_WITH_TIMEOUT(window.status(), scanLine(window.settings(), query), Patience);
    window.click(u"Label2"_s);

    // Every category into one list, from the empty list's menu with the keyboard.
    TrialListView *list = window.list();
    list->setFocus();
    QVERIFY(chooseFromTickMenuByKeyboard(*list, u"collectAll"_s));
    QVERIFY(window.timer(2)->isActive());
    QTRY_VERIFY_WITH_TIMEOUT(!window.timer(2)->isActive(), 4 * Patience);
    QStringList expectedList;
    for (const int category : CategoryIds) {
        const qsizetype pages = query.categoryPages(category).size();
        for (const QString &id :
             query.expectedCollectionFromListPages(category, int(pages), applied)) {
            if (!expectedList.contains(id))
                expectedList.append(id);
        }
    }
    QCOMPARE(window.columnTexts(1), expectedList);
    QCOMPARE(window.status(), scanLine(window.settings(), query));

    // The best chances across all categories, then the batch.
    const QStringList expected = bestChances(query, expectedList, Picked);
    QCOMPARE(expected.size(), Picked);
    tickBestChancesByKeyboard(list, Picked);
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE(tickedInListOrder(window), expected);
    window.click(u"Command19"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!window.batch().running(), Patience);
    QTRY_COMPARE_WITH_TIMEOUT(appliedTrials(service), expected, Patience);
    QVERIFY(openTrialCentreAsMark(window, service));
    QCOMPARE(appliedTrials(service), expected);
    verifyRightAnswers(service, query);

    // The list on the clipboard: a header, then every row in display order with its outcome.
    QGuiApplication::clipboard()->clear();
    window.click(u"Label2"_s);
    list->setFocus();
    QVERIFY(chooseFromTickMenuByKeyboard(*list, u"copyList"_s));
    QTRY_VERIFY(!QGuiApplication::clipboard()->text().isEmpty());
    QStringList lines = QGuiApplication::clipboard()->text().split(u'\n');
    QCOMPARE(lines.takeLast(), QString());
    QCOMPARE(lines.takeFirst(), u"编号\t试品名称\t原价\t试用份数\t申请人数\t结果"_s);
    QCOMPARE(lines.size(), expectedList.size());
    QList<QStringList> columns;
    for (int column = 1; column <= 5; ++column)
        columns.append(window.columnTexts(column));
    for (int row = 0; row < lines.size(); ++row) {
        QStringList cells;
        for (const QStringList &column : std::as_const(columns))
            cells.append(column.at(row));
        const QString id = cells.first();
        cells.append(expected.contains(id) ? submittedRowText(rightAnswer(query, id)) : QString());
        QCOMPARE(lines.at(row).split(u'\t'), cells);
    }
}

MOSSBELL_ENGINE_TEST_MAIN(TestE2eTickMenu)
#include "tst_e2etickmenu.moc"
