#pragma once

#include "daymachine.h"

#include <QString>

// Where a day stands, as the status line tells it.
struct DayStage
{
    DayMachine::Phase phase = DayMachine::Phase::Idle;
    int categoryId = 0; // the category collected now, while the day collects
    int position = 0; // the trial applied for now among the day's picks, from 1; 0: none yet
    int count = 0; // the day's picks
};

// The status line's piece while a day runs: its stage ("等待登录", "等待扫描已申请的试用",
// "采集 美容护肤", "申请 3 / 20") and the rule in force; empty once the day is over.
QString dayStatusText(const DayStage &stage, const DayRule &rule);

// The rule in force, as the user reads it: "规则：全部栏目 · 原价不低于 50 元 · … · 中选机会最大的
// 20 个".
QString dayRuleText(const DayRule &rule);

// The status line's piece after a day whose rule picked no row.
QString nothingPickedText();
