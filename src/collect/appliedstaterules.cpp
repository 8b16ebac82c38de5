#include "appliedstaterules.h"

#include "appliedentries.h"
#include "asciidigit.h"

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

using Text::isAsciiDigit;

// The words by which a trial service tells what became of an application; a new one is a line
// of its state's table. A text is read from its start, and where words of several tables begin at
// one place the longest is read ("已领取", not "领取"), wherever it stands in the tables.

// Won, and to be claimed: an address to fill in or confirm, a claim to make.
constexpr QStringView toClaimWords[] = {
    u"待领取",       u"未领取",   u"领取",         u"待确认",   u"确认地址", u"确认收货地址",
    u"填写收货地址", u"填写地址", u"完善收货地址", u"中奖",     u"申请成功", u"获得试用资格",
    u"已获得",       u"已通过",   u"审核通过",     u"通过审核", u"入选",     u"恭喜",
};

// Won and claimed: on its way, received, or its report due.
constexpr QStringView claimedWords[] = {
    u"已领取",         u"领取成功", u"已确认",     u"已发货", u"待发货",
    u"已收货",         u"待收货",   u"确认收货",   u"已签收", u"待提交报告",
    u"待提交试用报告", u"待写报告", u"报告待提交",
};

// Still in review.
constexpr QStringView pendingWords[] = {
    u"审核中",     u"待审核", u"等待审核", u"正在审核", u"申请中", u"已申请",
    u"申请已提交", u"待公布", u"等待公布", u"未开奖",   u"待开奖", u"评选中",
};

// Not won.
constexpr QStringView notWonWords[] = {
    u"未获得", u"未通过", u"没有通过", u"没通过",   u"未中奖", u"没有中奖", u"没中奖",
    u"未入选", u"落选",   u"未被选中", u"申请失败", u"很遗憾", u"未成功",
};

// A win whose time to claim ran out. Only words of what has happened: "逾期视为放弃" beside a
// claim is a warning, not an end.
constexpr QStringView expiredWords[] = {
    u"已过期", u"已失效", u"已逾期", u"已作废", u"已超时", u"领取超时", u"已放弃",
};

// The trial is over.
constexpr QStringView doneWords[] = {
    u"已完成",   u"试用完成",   u"已结束",     u"试用结束",       u"试用已结束",
    u"活动结束", u"报告已提交", u"已提交报告", u"已提交试用报告",
};

// Words that make a date a deadline: "请于 2027-01-20 前领取", "领取截止：2027-01-20".
constexpr QStringView deadlineWords[] = {
    u"截止", u"截至", u"前", u"到期", u"期限", u"为止",
};

// Characters of courtesy that a label may hold beside its words: "请您在 3 天内领取".
constexpr QStringView courtesyLetters = u"请您在于的了前内之以将须需尽快";

struct StateTable
{
    AppliedState state;
    const QStringView *begin;
    const QStringView *end;
};

constexpr StateTable stateTables[] = {
    {AppliedState::ToClaim, std::begin(toClaimWords), std::end(toClaimWords)},
    {AppliedState::Claimed, std::begin(claimedWords), std::end(claimedWords)},
    {AppliedState::Pending, std::begin(pendingWords), std::end(pendingWords)},
    {AppliedState::NotWon, std::begin(notWonWords), std::end(notWonWords)},
    {AppliedState::Expired, std::begin(expiredWords), std::end(expiredWords)},
    {AppliedState::Done, std::begin(doneWords), std::end(doneWords)},
};

// Which state goes first where an entry names several: the one that settles most.
int settles(AppliedState state)
{
    switch (state) {
    case AppliedState::Unknown:
        return 0;
    case AppliedState::Pending:
        return 1;
    case AppliedState::ToClaim:
        return 2;
    case AppliedState::Expired:
        return 3;
    case AppliedState::Claimed:
        return 4;
    case AppliedState::Done:
        return 5;
    case AppliedState::NotWon:
        return 6;
    }
    return 0;
}

AppliedState settlingMost(AppliedState a, AppliedState b)
{
    return settles(b) > settles(a) ? b : a;
}

// The first characters of all words, so that most places of a text are passed at a glance.
const QString &firstLetters()
{
    static const QString letters = [] {
        QString first;
        for (const StateTable &table : stateTables) {
            for (const QStringView *word = table.begin; word != table.end; ++word) {
                if (!first.contains(word->front()))
                    first += word->front();
            }
        }
        return first;
    }();
    return letters;
}

struct WordFound
{
    qsizetype at;
    qsizetype size;
    AppliedState state;
};

// The words of the tables in `text`, leftmost and longest first.
QList<WordFound> stateWordsIn(QStringView text)
{
    QList<WordFound> found;
    const QString &first = firstLetters();
    for (qsizetype at = 0; at < text.size();) {
        std::optional<WordFound> longest;
        if (first.contains(text[at])) {
            const QStringView rest = text.sliced(at);
            for (const StateTable &table : stateTables) {
                for (const QStringView *word = table.begin; word != table.end; ++word) {
                    if ((!longest || word->size() > longest->size) && rest.startsWith(*word))
                        longest = WordFound {at, word->size(), table.state};
                }
            }
        }
        if (longest) {
            found.append(*longest);
            at += longest->size;
        } else {
            ++at;
        }
    }
    return found;
}

qsizetype asciiDigitsAt(QStringView text, qsizetype at)
{
    return Text::leadingAsciiDigits(text.sliced(at));
}

qsizetype blanksAt(QStringView text, qsizetype at)
{
    qsizetype count = 0;
    while (at + count < text.size() && text[at + count] == u' ')
        ++count;
    return count;
}

// The length of a span of days or hours beginning at `at` ("3 天内", "48小时内"); 0 when none
// does.
qsizetype spanDeadlineAt(QStringView text, qsizetype at)
{
    const qsizetype digits = asciiDigitsAt(text, at);
    if (digits == 0 || digits > 3)
        return 0;
    qsizetype end = at + digits;
    end += blanksAt(text, end);
    const QStringView rest = text.sliced(end);
    qsizetype unit = 0;
    for (const QStringView word : {u"个小时", u"小时", u"天", u"日"}) {
        if (rest.startsWith(word)) {
            unit = word.size();
            break;
        }
    }
    if (unit == 0)
        return 0;
    end += unit;
    end += blanksAt(text, end);
    return end < text.size() && text[end] == u'内' ? end + 1 - at : 0;
}

// The length of "HH:mm" or "HH:mm:ss" beginning at `at`, 0 when none does.
qsizetype clockTimeAt(QStringView text, qsizetype at)
{
    const qsizetype hours = asciiDigitsAt(text, at);
    if (hours == 0 || hours > 2)
        return 0;
    qsizetype end = at + hours;
    for (int part = 0; part < 2; ++part) {
        if (end + 2 >= text.size() || text[end] != u':' || asciiDigitsAt(text, end + 1) != 2)
            return part == 0 ? 0 : end - at;
        end += 3;
    }
    return end - at;
}

// The length of a date beginning at `at` ("2027-01-20", "2027/1/20", "2027.1.20",
// "2027年1月20日"), with its time of day when one follows; 0 when none begins there.
qsizetype dateAt(QStringView text, qsizetype at)
{
    if (asciiDigitsAt(text, at) != 4 || at + 4 >= text.size())
        return 0;
    const QChar separator = text[at + 4];
    const bool written = separator == u'年';
    if (!written && separator != u'-' && separator != u'/' && separator != u'.')
        return 0;
    qsizetype end = at + 5;
    const QChar afterMonth = written ? QChar(u'月') : separator;
    const QChar afterDay = written ? QChar(u'日') : QChar();
    for (const QChar after : {afterMonth, afterDay}) {
        const qsizetype digits = asciiDigitsAt(text, end);
        if (digits == 0 || digits > 2)
            return 0;
        end += digits;
        if (!after.isNull()) {
            if (end >= text.size() || text[end] != after)
                return 0;
            ++end;
        }
    }
    const qsizetype gap = blanksAt(text, end);
    if (const qsizetype time = clockTimeAt(text, end + gap))
        end += gap + time;
    return end - at;
}

struct Span
{
    qsizetype at = -1;
    qsizetype size = 0;
};

Span deadlineSpan(QStringView sentence)
{
    std::optional<bool> saysDeadline;
    for (qsizetype at = 0; at < sentence.size(); ++at) {
        // A number begins here, not in the middle of one.
        if (!isAsciiDigit(sentence[at]) || (at > 0 && isAsciiDigit(sentence[at - 1])))
            continue;
        if (const qsizetype span = spanDeadlineAt(sentence, at))
            return {at, span};
        if (const qsizetype date = dateAt(sentence, at)) {
            if (!saysDeadline) {
                saysDeadline
                    = std::any_of(std::begin(deadlineWords), std::end(deadlineWords),
                                  [sentence](QStringView word) { return sentence.contains(word); });
            }
            if (*saysDeadline)
                return {at, date};
        }
    }
    return {};
}

// A sentence made of nothing but words of the tables, a deadline, letters of courtesy, digits,
// blanks and punctuation: a state's label, as a status cell shows it.
bool isLabel(QStringView sentence)
{
    const QList<WordFound> words = stateWordsIn(sentence);
    if (words.isEmpty())
        return false;
    QList<bool> said(sentence.size(), false);
    for (const WordFound &word : words)
        std::fill_n(said.begin() + word.at, word.size, true);
    if (const Span deadline = deadlineSpan(sentence); deadline.at >= 0)
        std::fill_n(said.begin() + deadline.at, deadline.size, true);
    for (qsizetype at = 0; at < sentence.size(); ++at) {
        const QChar c = sentence[at];
        if (said[at] || c.isSpace() || c.isPunct() || c.isSymbol() || isAsciiDigit(c)
            || courtesyLetters.contains(c))
            continue;
        return false;
    }
    return true;
}

// A sentence that can tell a state or a deadline at all.
bool tellsSomething(QStringView sentence)
{
    return !stateWordsIn(sentence).isEmpty() || deadlineSpan(sentence).at >= 0;
}

} // namespace

QString appliedStateCaption(AppliedState state)
{
    switch (state) {
    case AppliedState::ToClaim:
        return u"待领取"_s;
    case AppliedState::Claimed:
        return u"已领取"_s;
    case AppliedState::Pending:
        return u"审核中"_s;
    case AppliedState::NotWon:
        return u"未获得"_s;
    case AppliedState::Expired:
        return u"已过期"_s;
    case AppliedState::Done:
        return u"已完成"_s;
    case AppliedState::Unknown:
        break;
    }
    return u"未知"_s;
}

QString appliedStateName(AppliedState state)
{
    switch (state) {
    case AppliedState::ToClaim:
        return u"to-claim"_s;
    case AppliedState::Claimed:
        return u"claimed"_s;
    case AppliedState::Pending:
        return u"pending"_s;
    case AppliedState::NotWon:
        return u"not-won"_s;
    case AppliedState::Expired:
        return u"expired"_s;
    case AppliedState::Done:
        return u"done"_s;
    case AppliedState::Unknown:
        break;
    }
    return u"unknown"_s;
}

AppliedState stateNamedBy(QStringView text)
{
    AppliedState state = AppliedState::Unknown;
    for (const WordFound &word : stateWordsIn(text))
        state = settlingMost(state, word.state);
    return state;
}

QString deadlineIn(QStringView sentence)
{
    const Span span = deadlineSpan(sentence);
    return span.at < 0 ? QString() : sentence.sliced(span.at, span.size).toString();
}

AppliedStatesRead readAppliedStates(QStringView page, QStringView trialHost,
                                    const AppliedPageTemplate &pageTemplate)
{
    AppliedStatesRead read;
    read.pageTemplate = pageTemplate;
    const AppliedEntries cut = cutAppliedEntries(page, trialHost, pageTemplate.entryDepth);
    const QList<AppliedEntry> &entries = cut.entries;
    if (entries.isEmpty())
        return read;

    QSet<QString> boilerplate = pageTemplate.boilerplate;
    if (entries.size() >= 2) {
        QSet<QString> everyEntryHolds(entries.constFirst().sentences.cbegin(),
                                      entries.constFirst().sentences.cend());
        for (qsizetype k = 1; k < entries.size() && !everyEntryHolds.isEmpty(); ++k) {
            const QStringList &sentences = entries.at(k).sentences;
            everyEntryHolds.intersect(QSet<QString>(sentences.cbegin(), sentences.cend()));
        }
        for (const QString &sentence : std::as_const(everyEntryHolds)) {
            if (tellsSomething(sentence) && !isLabel(sentence))
                boilerplate.insert(sentence);
        }
        read.pageTemplate = {cut.entryDepth, boilerplate};
    } else if (!pageTemplate.entryDepth) {
        // Its only entry is every entry the page has.
        for (const QString &sentence : entries.constFirst().sentences) {
            if (tellsSomething(sentence) && !isLabel(sentence))
                boilerplate.insert(sentence);
        }
    }

    // A trial with two entries on the page takes the state of its first.
    QSet<QString> taken;
    for (const AppliedEntry &entry : entries) {
        if (taken.contains(entry.id))
            continue;
        taken.insert(entry.id);
        AppliedTrial trial {entry.id, entry.name, AppliedState::Unknown, {}};
        QString deadline;
        for (const QString &sentence : entry.sentences) {
            if (boilerplate.contains(sentence))
                continue;
            trial.state = settlingMost(trial.state, stateNamedBy(sentence));
            if (deadline.isEmpty())
                deadline = deadlineIn(sentence);
        }
        const bool hasDeadline = trial.state == AppliedState::ToClaim
            || trial.state == AppliedState::Claimed || trial.state == AppliedState::Expired;
        if (hasDeadline)
            trial.deadline = deadline;
        read.trials.append(trial);
    }
    return read;
}

qsizetype toClaimCount(const QList<AppliedTrial> &trials)
{
    return std::count_if(trials.cbegin(), trials.cend(), [](const AppliedTrial &trial) {
        return trial.state == AppliedState::ToClaim;
    });
}

QList<QStringList> appliedTrialLines(const QList<AppliedTrial> &trials)
{
    QList<QStringList> lines;
    lines.reserve(trials.size() + 1);
    lines.append({u"编号"_s, u"试品名称"_s, u"状态"_s, u"期限"_s});
    for (const AppliedTrial &trial : trials)
        lines.append({trial.id, trial.name, appliedStateCaption(trial.state), trial.deadline});
    return lines;
}
