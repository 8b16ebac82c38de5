// Ticking by rule, as a user does it with the keyboard alone: the list's menu ticks the trials
// with the best chance of being picked, and the batch applies for exactly those, in list order,
// each with its right answer.

#include "e2esteps.h"
#include "enginetestmain.h"
#include "tickmenukeys.h"
#include "triallistview.h"

#include <QInputDialog>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Room for a trial page and its shop page between two batch ticks, as in the application test.
constexpr Timing FastTiming {
    .appliedScanMs = 100, .categoryPageMs = 1500, .batchStepMs = 2500, .batchPauseMs = 100};
constexpr int Picked = 5;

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

    // The menu key, down to "the best chances", Enter; the count typed over the proposed one.
    TrialListView *list = window.list();
    list->setFocus();
    list->setCurrentItem(list->topLevelItem(0));
    QVERIFY(chooseFromTickMenuByKeyboard(*list, u"tickBestChance"_s));
    QInputDialog *popup = nullptr;
    QTRY_VERIFY((popup = list->findChild<QInputDialog *>()) && popup->isVisible());
    QTRY_VERIFY(popup->focusWidget());
    QWidget *field = popup->focusWidget();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, QString::number(Picked));
    QTest::keyClick(field, Qt::Key_Return);
    QTRY_COMPARE(tickedInListOrder(window), expected);

    window.click(u"Command19"_s);
    QVERIFY(window.timer(3)->isActive());
    QTRY_VERIFY_WITH_TIMEOUT(!window.timer(3)->isActive(), Patience);
    QTRY_COMPARE_WITH_TIMEOUT(appliedTrials(service), expected, Patience);
    QVERIFY(openTrialCentreAsMark(window, service));
    QCOMPARE(appliedTrials(service), expected);
    verifyRightAnswers(service, query);
}

MOSSBELL_ENGINE_TEST_MAIN(TestE2eTickMenu)
#include "tst_e2etickmenu.moc"
