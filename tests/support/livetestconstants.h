#pragma once

#include "eventloopwait.h"

#include <QString>

using namespace Qt::StringLiterals;

// What the end-to-end and reliability tests know beforehand of the demo service and the window;
// how long they wait on either is Patience (eventloopwait.h).

inline constexpr int BeautyCategory = 1; // o_cat_id of "美容护肤", the first category button
inline const QString BeautyButton = u"Command8"_s;
inline const QString LoggedInCaption = u"Mossbell V1.2 [已登录]"_s;
inline const QString ReportAnswer = u"试用报告"_s;
