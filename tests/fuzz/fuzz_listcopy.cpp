// Fuzzes what the trial list's menu does with outside text: the names of trials, cut from pages,
// as cells of the copied list, which a spreadsheet must never run as formulas, and the words and
// amounts typed into its popups. Six parts of the input, cut at NUL bytes: five cells of a row
// (the last also the typed words and amount).

#include "fuzzinput.h"
#include "tabseparatedtext.h"
#include "tickrules.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

bool breaksColumnsOrLines(QChar c)
{
    return c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r' || c == u'\u0085'
        || c == u'\u2028' || c == u'\u2029';
}

// Whether a spreadsheet would run a pasted cell as a formula: it begins with one of the marks and
// is not a negative number such as -12.5.
bool runsAsFormula(const QString &cell)
{
    static const QRegularExpression negativeNumber(u"^-[0-9]+(\\.[0-9]+)?$"_s);
    return (cell.startsWith(u'=') || cell.startsWith(u'+') || cell.startsWith(u'-')
            || cell.startsWith(u'@'))
        && !negativeNumber.match(cell).hasMatch();
}

// Every line keeps its cells in their columns: as many lines and cells come back out of the text
// as went in, each cell as it was but for its breaks, each now one blank (CR LF as one), and a
// cell that a spreadsheet would run has a "'" before it.
void checkCopiedText(const QStringList &row)
{
    const QStringList header {u"编号"_s, u"试品名称"_s, u"原价"_s, u"试用份数"_s, u"申请人数"_s};
    const QString text = tabSeparatedText({header, row});
    FuzzInput::require(text.endsWith(u'\n'), "the text ends with a line feed", text);
    QStringList lines = text.split(u'\n');
    lines.removeLast();
    FuzzInput::require(lines.size() == 2, "one line a row", text);
    const QStringList cells = lines.at(1).split(u'\t');
    FuzzInput::require(cells.size() == row.size(), "one column a cell", text);
    for (qsizetype i = 0; i < row.size(); ++i) {
        QString expected = row.at(i);
        expected.replace(u"\r\n"_s, u" "_s);
        for (QChar &c : expected) {
            if (breaksColumnsOrLines(c))
                c = u' ';
        }
        if (runsAsFormula(expected))
            expected.prepend(u'\'');
        FuzzInput::require(cells.at(i) == expected, "a cell stays but for its breaks and its mark",
                           cells.at(i));
        FuzzInput::require(!runsAsFormula(cells.at(i)), "no cell runs as a formula", cells.at(i));
    }
    FuzzInput::require(
        std::none_of(text.cbegin(), text.cend(),
                     [](QChar c) { return breaksColumnsOrLines(c) && c != u'\t' && c != u'\n'; }),
        "no other line break is left", text);
}

void checkWords(const QString &typed)
{
    const QStringList words = tickWords(typed);
    qsizetype from = 0;
    for (const QString &word : words) {
        FuzzInput::require(!word.isEmpty(), "no empty word", typed);
        FuzzInput::require(std::none_of(word.cbegin(), word.cend(),
                                        [](QChar c) {
                                            return c.isSpace() || c == u',' || c == u'，'
                                                || c == u'、';
                                        }),
                           "no separator inside a word", word);
        const qsizetype at = typed.indexOf(word, from);
        FuzzInput::require(at >= 0, "the words stand in the text in their order", word);
        from = at + word.size();
    }
    QList<TickCandidate> rows {{typed, 1, 1, 1}, {QString(), 1, 1, 1}};
    const QList<int> named = rowsNamed(rows, typed);
    FuzzInput::require(named == (words.isEmpty() ? QList<int>() : QList<int> {0}),
                       "the text's own name matches when it has a word, the empty name never",
                       typed);
}

void checkAmount(const QString &typed)
{
    const std::optional<double> amount = tickAmount(typed);
    if (!amount)
        return;
    FuzzInput::require(std::isfinite(*amount) && *amount >= 0, "an amount is a finite price",
                       typed);
    const QList<TickCandidate> rows {{QString(), *amount, 1, 1}};
    FuzzInput::require(rowsPricedAtLeast(rows, *amount) == QList<int>(*amount > 0 ? 1 : 0, 0),
                       "a price equal to the floor is ticked unless it is 0", typed);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QList<QString> parts = FuzzInput::splitText(data, size, 5);
    checkCopiedText(parts);
    checkWords(parts.last());
    checkAmount(parts.last());
    return 0;
}
