/*
 * Turns the medians of benchmark runs into figures, each the ratio of a value of ours to a
 * baseline, with a goal. The table in figures() names the runs and counters to compare, evaluate
 * looks them up, and summaryLine and resultsJson write the outcome as text and as JSON. Medians
 * taken in another process come in through mediansJson and mediansFromJson, and addMedians has to
 * join them with the local ones before evaluate runs.
 */
#include "figures.h"

#include <QJsonObject>
#include <QJsonValue>

using namespace Qt::StringLiterals;

namespace {

// The unit's size in seconds, or 1 for units that are not times.
double secondsPerUnit(const QString &unit)
{
    // A median in seconds is divided by this: 0.0042 s for a figure in ms is 0.0042 / 1e-3 = 4.2.
    // Figures in MiB compare counters, which evaluate takes as they are.
    if (unit == u"ms")
        return 1e-3;
    if (unit == u"us")
        return 1e-6;
    return 1;
}

QString formatted(double value)
{
    // Four significant digits, not four decimals: 0.00123456 becomes 0.001235 and 1234.56 becomes
    // 1235. From 10000 on the exponent form appears, as in 1.234e+04.
    return QString::number(value, 'g', 4);
}

} // namespace

const QList<Figure> &figures()
{
    // A row with an empty counter compares the times of its two runs; otherwise it compares the
    // named counters. One pair of runs can serve several rows: startup_to_login_page gives both a
    // time and, through pss_mib, the memory figure. The number after the unit is the goal, the
    // upper limit for the ratio.
    static const QList<Figure> all = {
        {u"parse_list_page"_s,
         u"us"_s,
         2.5,
         u"parse_list_page/ours"_s,
         u"parse_list_page/baseline"_s,
         {},
         u"one QString::indexOf scan of the same page text for a missing string"_s},
        {u"snapshot_list_page"_s,
         u"ms"_s,
         1.5,
         u"snapshot_list_page/ours"_s,
         u"snapshot_list_page/baseline"_s,
         {},
         u"document.documentElement.outerHTML of the same page by runJavaScript"_s},
        {u"sort_3000_rows"_s,
         u"ms"_s,
         1.0,
         u"sort_3000_rows/ours"_s,
         u"sort_3000_rows/baseline"_s,
         {},
         u"QTreeWidget::sortItems by text on the same 3000 rows"_s},
        {u"scan_page"_s,
         u"us"_s,
         1.6,
         u"scan_page/ours"_s,
         u"scan_page/baseline"_s,
         {},
         u"one QString::indexOf scan of the same page for a missing string"_s},
        {u"startup_to_login_page"_s,
         u"ms"_s,
         1.2,
         u"startup_to_login_page/ours"_s,
         u"startup_to_login_page/baseline"_s,
         {},
         u"minimal program with one QWebEngineView loading the same address"_s},
        {u"memory_after_login_page"_s, u"MiB"_s, 1.25, u"startup_to_login_page/ours"_s,
         u"startup_to_login_page/baseline"_s, u"pss_mib"_s,
         u"the same minimal program, PSS of its process tree"_s},
        {u"fetch_1mb_gb2312"_s,
         u"ms"_s,
         0.9,
         u"fetch_1mb_gb2312/ours"_s,
         u"fetch_1mb_gb2312/baseline"_s,
         {},
         u"curl -s URL | iconv -f GB18030 -t UTF-8, whole processes"_s},
        {u"collect_growth"_s,
         u"us"_s,
         1.2,
         u"collect_growth/ours"_s,
         u"collect_growth/baseline"_s,
         {},
         u"one more offer with 100 rows and 100 applied ids"_s},
        {u"memory_four_pages"_s, u"MiB"_s, 1.15, u"memory_four_pages/ours"_s,
         u"memory_four_pages/baseline"_s, u"pss_mib"_s,
         u"a minimal program with four QWebEngineViews holding the same pages, PSS of its "
         "process tree"_s},
        {u"ticking_page_cpu"_s, u"ms"_s, 1.3, u"ticking_page_cpu/ours"_s,
         u"ticking_page_cpu/baseline"_s, u"cpu_ms"_s,
         u"the minimal program showing the same page, CPU time of its process tree"_s},
        {u"collect_page_cpu"_s, u"ms"_s, 1.3, u"collect_page_cpu/ours"_s,
         u"collect_page_cpu/baseline"_s, u"cpu_ms"_s,
         u"the minimal program loading the same list pages at the same pace, CPU time of its "
         "process tree per page"_s},
        {u"idle_wait_cpu"_s, u"ms"_s, 0.001, u"idle_wait_cpu"_s, u"idle_wait_cpu"_s,
         u"cpu_ms|wall_ms"_s, u"the wall time of the wait"_s},
    };
    return all;
}

QList<FigureResult> evaluate(const RunMedians &medians)
{
    QList<FigureResult> results;
    for (const Figure &figure : figures()) {
        FigureResult result {figure};
        if (figure.counter.isEmpty()) {
            const auto ours = medians.seconds.constFind(figure.oursRun);
            const auto baseline = medians.seconds.constFind(figure.baselineRun);
            // Both runs have to be there. If one was filtered out or failed, the figure stays
            // unmeasured instead of being compared with nothing.
            if (ours != medians.seconds.cend() && baseline != medians.seconds.cend()) {
                result.measured = true;
                result.value = *ours / secondsPerUnit(figure.unit);
                result.baselineValue = *baseline / secondsPerUnit(figure.unit);
            }
        } else {
            // "a|b": counter a of ours against counter b of the baseline; "a": the same counter.
            const QStringList names = figure.counter.split(u'|');
            // A run that is missing yields an empty map here, so the contains tests below fail and
            // no separate check is needed.
            const auto &oursCounters = medians.counters.value(figure.oursRun);
            const auto &baselineCounters = medians.counters.value(figure.baselineRun);
            // Without a bar the split gives one name, which is then both first and last. For
            // idle_wait_cpu, "cpu_ms|wall_ms" sets two counters of the same run against each
            // other: 0.5 ms of CPU time in a wait of 1000 ms is a ratio of 0.0005, within the goal
            // of 0.001.
            const QString &oursName = names.constFirst();
            const QString &baselineName = names.constLast();
            if (oursCounters.contains(oursName) && baselineCounters.contains(baselineName)) {
                result.measured = true;
                result.value = oursCounters.value(oursName);
                result.baselineValue = baselineCounters.value(baselineName);
            }
        }
        // A baseline of zero allows no ratio, so such a figure becomes unmeasured even though both
        // values were found.
        if (result.measured && result.baselineValue > 0)
            result.ratio = result.value / result.baselineValue;
        else
            result.measured = false;
        // Unmeasured figures are appended too, so the results keep the table's length and order.
        results.append(result);
    }
    return results;
}

// One object per run, such as "scan_page/ours": {"seconds": 0.002, "counters": {}}. The loop
// follows seconds, so counters of a run that has no time are not written.
QJsonObject mediansJson(const RunMedians &medians)
{
    QJsonObject json;
    for (auto it = medians.seconds.cbegin(); it != medians.seconds.cend(); ++it) {
        QJsonObject counters;
        // A named copy, because value() returns a new map on each call and both iterators have to
        // come from the same one.
        const QMap<QString, double> runCounters = medians.counters.value(it.key());
        for (auto counter = runCounters.cbegin(); counter != runCounters.cend(); ++counter)
            counters.insert(counter.key(), counter.value());
        json.insert(it.key(), QJsonObject {{u"seconds"_s, it.value()}, {u"counters"_s, counters}});
    }
    return json;
}

RunMedians mediansFromJson(const QJsonObject &json)
{
    RunMedians medians;
    for (auto it = json.constBegin(); it != json.constEnd(); ++it) {
        const QJsonObject run = it.value().toObject();
        // A missing or non-numeric time reads as 0, which evaluate rejects when the run is a
        // baseline.
        medians.seconds.insert(it.key(), run.value(u"seconds"_s).toDouble());
        const QJsonObject counters = run.value(u"counters"_s).toObject();
        // The entry in medians.counters comes into being with the first counter, so a run without
        // counters has none; evaluate treats that like an empty map.
        for (auto counter = counters.constBegin(); counter != counters.constEnd(); ++counter)
            medians.counters[it.key()].insert(counter.key(), counter.value().toDouble());
    }
    return medians;
}

// On equal names the run in more wins. Its counters replace the earlier map as a whole: {a, b}
// followed by {a} leaves just a.
void addMedians(RunMedians &medians, const RunMedians &more)
{
    for (auto it = more.seconds.cbegin(); it != more.seconds.cend(); ++it)
        medians.seconds.insert(it.key(), it.value());
    for (auto it = more.counters.cbegin(); it != more.counters.cend(); ++it)
        medians.counters.insert(it.key(), it.value());
}

QString summaryLine(const FigureResult &result)
{
    const Figure &figure = result.figure;
    if (!result.measured)
        return u"%1: not measured"_s.arg(figure.name);
    // The arguments are put in together, so a percent sign within a name is not taken for a place
    // marker, and %3 sets the unit twice. The ratio has four fixed decimals, enough to show 0.0005
    // beside a goal of 0.001.
    return u"%1: %2 %3 | baseline %4 %3 | ratio %5 | goal <= %6 | %7"_s.arg(
        figure.name, formatted(result.value), figure.unit, formatted(result.baselineValue),
        QString::number(result.ratio, 'f', 4), formatted(figure.goal),
        result.met() ? u"met"_s : u"MISSED"_s);
}

QJsonObject resultsJson(const QList<FigureResult> &results)
{
    QJsonObject object;
    for (const FigureResult &result : results) {
        // An unmeasured figure has no key in the object, so a reader has to take absence as "not
        // measured" and not expect a zero.
        if (!result.measured)
            continue;
        const Figure &figure = result.figure;
        object.insert(
            figure.name,
            QJsonObject {{u"value"_s, result.value},
                         {u"unit"_s, figure.unit},
                         {u"baseline"_s,
                          u"%1: %2 %3"_s.arg(figure.baselineText, formatted(result.baselineValue),
                                             figure.unit)},
                         {u"ratio"_s, result.ratio},
                         {u"goal"_s, figure.goal}});
    }
    return object;
}
