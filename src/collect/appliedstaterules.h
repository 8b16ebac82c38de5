#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// What became of an application, as the user's applied-trials page tells it.
enum class AppliedState {
    ToClaim, // 待领取: won, and waiting to be claimed (领取, 确认, an address to fill in)
    Claimed, // 已领取: won and claimed, or its report due
    Pending, // 审核中: still in review
    NotWon, // 未获得
    Expired, // 已过期: a win whose time to claim ran out
    Done, // 已完成: the trial is finished
    Unknown, // 未知: the page says nothing that the word tables know
};

// The state as the window and the copied list show it: "待领取", "已领取", "审核中", "未获得",
// "已过期", "已完成", "未知".
QString appliedStateCaption(AppliedState state);
// The state as the journal writes it: "to-claim", "claimed", "pending", "not-won", "expired",
// "done", "unknown".
QString appliedStateName(AppliedState state);

// One trial that the user applied for, as its entry on an applied-trials page tells it.
struct AppliedTrial
{
    QString id;
    QString name; // the text of its link; empty when the page shows none
    AppliedState state = AppliedState::Unknown;
    // By when a win is to be claimed, its report handed in, or its claim ran out, written as the
    // page writes it ("2027-01-20", "3 天内"); empty for the other states and when the page gives
    // none.
    QString deadline;

    friend bool operator==(const AppliedTrial &, const AppliedTrial &) = default;
};

// What a scan has learned about its service's applied-trials pages so far, so that a page it
// cannot learn them from (a page of one entry, as the last page often is) is still read right.
// Both come from a page of two entries or more.
struct AppliedPageTemplate
{
    // How far the markup closes from one entry to the next (see cutAppliedEntries); none before
    // such a page has been read.
    std::optional<int> entryDepth;
    // The sentences of boilerplate: prose that every entry of a page holds (see
    // readAppliedStates).
    QSet<QString> boilerplate;
};

struct AppliedStatesRead
{
    // Every trial that the page links to, once, in the order of its first link, with the state its
    // first entry gives.
    QList<AppliedTrial> trials;
    // The template as this page leaves it: what it held before, and what this page showed.
    AppliedPageTemplate pageTemplate;
};

// Reads what became of each trial an applied-trials page links to. `trialHost` is the lower-case
// host of the trial centre; the links are those that readAppliedPage reads ids from.
//
// A trial's entry is its part of the page, from its link to the next trial's link, read as text
// in sentences (see cutAppliedEntries). The entry's state is named by the words of the tables in
// its sentences; where it names several, the one that settles most goes first: not won, finished,
// claimed, expired, to claim, in review. The trial's own name is not read for a state.
//
// Boilerplate: a sentence that every entry of the page holds, such as "本活动由商家提供试用品，
// 申请成功后商家将免费寄送", says nothing about any one trial, so its words are no entry's state.
// A sentence that every entry holds but which is a label, made of nothing but words of the tables,
// a deadline and a few words of courtesy ("审核中", "请在 3 天内领取"), is the state those trials
// share and is read. A page of one entry has no other entry to be compared with: it takes the
// boilerplate learned from the scan's earlier pages, and where there were none, treats each of
// its own sentences as one that every entry holds, so that only its labels say its state.
AppliedStatesRead readAppliedStates(QStringView page, QStringView trialHost,
                                    const AppliedPageTemplate &pageTemplate);

// The state that the words of `text` name, by the tables; Unknown when they name none. Words
// are read leftmost and longest first, so "未领取" is no "领取" and "已领取" no "领取".
AppliedState stateNamedBy(QStringView text);

// The deadline that one sentence gives, as it writes it: a span of days or hours ("3 天内",
// "48小时内"), or a date ("2027-01-20", "2027/1/20", "2027年1月20日", with a time after it or not)
// in a sentence that says it is one (截止, 截至, 前, 到期, 期限, 为止). The first in the sentence;
// empty when there is none.
QString deadlineIn(QStringView sentence);

// How many of `trials` wait to be claimed.
qsizetype toClaimCount(const QList<AppliedTrial> &trials);

// The cells of 复制已申请: the header 编号, 试品名称, 状态, 期限, then one line a trial, in the
// order given.
QList<QStringList> appliedTrialLines(const QList<AppliedTrial> &trials);
