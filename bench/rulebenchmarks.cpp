// The page rules and the trial list, in process: the list-page rules, the applied-trials page
// rules, the column-click sort and the cost of one more offer as the collection grows.

#include "rulebenchmarks.h"

#include "appliedpagerules.h"
#include "listpagerules.h"
#include "pagefixtures.h"
#include "triallistview.h"

#include <QTreeWidget>

#include <benchmark/benchmark.h>
#include <chrono>

using namespace Qt::StringLiterals;

namespace {

// A string that none of the pages holds, so that the baseline scan reads the whole text.
const QString MissingText = u"\u2603mossbell-missing\u2603"_s;

void parseListPage(benchmark::State &state)
{
    const QString pageText = PageFixtures::listPageText(56);
    const QSet<QString> seenIds;
    const QSet<QString> appliedIds = appliedIdSet(PageFixtures::appliedIdsText(20));
    qsizetype accepted = 0;
    for (auto _ : state) {
        const ListPageCut cut = cutTrialList(pageText, seenIds, appliedIds);
        accepted = cut.accepted.size();
        benchmark::DoNotOptimize(accepted);
    }
    state.counters["offers"] = double(accepted);
    state.counters["text_chars"] = double(pageText.size());
}

void parseListPageBaseline(benchmark::State &state)
{
    const QString pageText = PageFixtures::listPageText(56);
    for (auto _ : state)
        benchmark::DoNotOptimize(pageText.indexOf(MissingText));
    state.counters["text_chars"] = double(pageText.size());
}

void scanPage(benchmark::State &state)
{
    const QString page = PageFixtures::appliedPage(300 * 1024);
    const QString host = PageFixtures::trialHost();
    const QString appliedIds = PageFixtures::appliedIdsText(20);
    qsizetype found = 0;
    for (auto _ : state) {
        const AppliedPageRead read = readAppliedPage(page, host, appliedIds);
        found = read.newIds.size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["ids"] = double(found);
    state.counters["page_bytes"] = double(page.toUtf8().size());
}

void scanPageBaseline(benchmark::State &state)
{
    const QString page = PageFixtures::appliedPage(300 * 1024);
    for (auto _ : state)
        benchmark::DoNotOptimize(page.indexOf(MissingText));
    state.counters["page_bytes"] = double(page.toUtf8().size());
}

constexpr int SortRows = 3000;
constexpr int PriceColumn = 3; // "原价"

void sortRows(benchmark::State &state)
{
    TrialListView list;
    list.setUp();
    for (const TrialEntry &entry : PageFixtures::trialEntries(SortRows))
        list.addEntry(entry);
    for (auto _ : state)
        list.sortByColumnClick(PriceColumn);
}

// The same rows and texts in a plain QTreeWidget, sorted by the text of the same column; the
// direction flips with every sort, as it does with every click of ours.
void sortRowsBaseline(benchmark::State &state)
{
    TrialListView reference;
    reference.setUp();
    for (const TrialEntry &entry : PageFixtures::trialEntries(SortRows))
        reference.addEntry(entry);

    QTreeWidget list;
    list.setColumnCount(reference.columnCount());
    QList<QTreeWidgetItem *> rows;
    for (int i = 0; i < reference.topLevelItemCount(); ++i) {
        auto *row = new QTreeWidgetItem;
        for (int column = 0; column < reference.columnCount(); ++column)
            row->setText(column, reference.topLevelItem(i)->text(column));
        rows.append(row);
    }
    list.addTopLevelItems(rows);
    Qt::SortOrder order = Qt::AscendingOrder;
    for (auto _ : state) {
        order = order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
        list.sortItems(PriceColumn, order);
    }
}

// Taking the offers of one list page (the list-page rules with the seen and applied tests, then a
// row for each) when the list holds `size` rows and the applied-trials text `size` ids. The time
// of one iteration is the time per offer taken; the rows added are removed untimed.
void collectGrowth(benchmark::State &state, int size)
{
    const QString pageText = PageFixtures::listPageText(56);
    TrialListView list;
    list.setUp();
    QSet<QString> seenIds;
    for (const TrialEntry &entry : PageFixtures::trialEntries(size)) {
        TrialEntry earlier = entry;
        earlier.id = u"6"_s + entry.id; // ids no list page of the fixture shows
        list.addEntry(earlier);
        seenIds.insert(earlier.id);
    }
    const QSet<QString> appliedIds = appliedIdSet(PageFixtures::appliedIdsText(size));

    qsizetype taken = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const ListPageCut cut = cutTrialList(pageText, seenIds, appliedIds);
        for (const TrialEntry &entry : cut.accepted) {
            seenIds.insert(entry.id);
            list.addEntry(entry);
        }
        const auto elapsed = std::chrono::steady_clock::now() - start;
        taken = cut.accepted.size();
        state.SetIterationTime(std::chrono::duration<double>(elapsed).count() / double(taken));

        for (const TrialEntry &entry : cut.accepted) {
            seenIds.remove(entry.id);
            delete list.takeTopLevelItem(list.topLevelItemCount() - 1);
        }
    }
    state.counters["offers_per_page"] = double(taken);
}

} // namespace

void registerRuleBenchmarks()
{
    using benchmark::kMicrosecond;
    using benchmark::kMillisecond;
    benchmark::RegisterBenchmark("parse_list_page/ours", parseListPage)->Unit(kMicrosecond);
    benchmark::RegisterBenchmark("parse_list_page/baseline", parseListPageBaseline)
        ->Unit(kMicrosecond);
    benchmark::RegisterBenchmark("scan_page/ours", scanPage)->Unit(kMicrosecond);
    benchmark::RegisterBenchmark("scan_page/baseline", scanPageBaseline)->Unit(kMicrosecond);
    benchmark::RegisterBenchmark("sort_3000_rows/ours", sortRows)->Unit(kMillisecond);
    benchmark::RegisterBenchmark("sort_3000_rows/baseline", sortRowsBaseline)->Unit(kMillisecond);
    benchmark::RegisterBenchmark("collect_growth/ours", collectGrowth, 3000)
        ->Unit(kMicrosecond)
        ->UseManualTime();
    benchmark::RegisterBenchmark("collect_growth/baseline", collectGrowth, 100)
        ->Unit(kMicrosecond)
        ->UseManualTime();
}
