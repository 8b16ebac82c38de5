#pragma once

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

// The figures the benchmarks report: each compares a measurement of ours with its baseline,
// both taken in the same run, as the ratio of their medians.
struct Figure
{
    QString name;
    QString unit; // of the value: "ms", "us", "MiB", ...
    double goal = 0; // the largest acceptable ratio
    QString oursRun; // the benchmark that measures ours
    QString baselineRun; // the benchmark that measures the baseline
    QString counter; // the counter of both runs to compare; empty: their real time
    QString baselineText; // what the baseline is, shown before its measured value
};

// Every figure, in the order of the report.
const QList<Figure> &figures();

// Medians of the benchmarks' runs: the real time in seconds, or a counter by its name.
struct RunMedians
{
    QMap<QString, double> seconds;
    QMap<QString, QMap<QString, double>> counters;
};

// The medians as JSON, for a benchmark process that hands its medians to another, and back.
QJsonObject mediansJson(const RunMedians &medians);
RunMedians mediansFromJson(const QJsonObject &json);
// `more` added to `medians`.
void addMedians(RunMedians &medians, const RunMedians &more);

struct FigureResult
{
    Figure figure;
    bool measured = false;
    double value = 0; // ours, in the figure's unit
    double baselineValue = 0; // the baseline, in the figure's unit
    double ratio = 0;
    bool met() const { return measured && ratio <= figure.goal; }
};

QList<FigureResult> evaluate(const RunMedians &medians);

// One line per figure: name, value, baseline, ratio and goal.
QString summaryLine(const FigureResult &result);

// {"name": {"value", "unit", "baseline", "ratio", "goal"}, ...} over the measured figures.
QJsonObject resultsJson(const QList<FigureResult> &results);
