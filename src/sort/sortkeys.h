#pragma once

#include <QString>
#include <QStringView>

// Sort keys for the typed columns of the trial list. A key is a text whose plain character-code
// order is the value order of the cells it was made from, so the list can sort every column by
// comparing texts. The empty key stands for "not a value" and comes before every other key.
//
// All three functions are pure and ignore the user's locale: the cells they read are written by
// this program in one fixed form.

// The numeric key of a cell.
//
// A number is, after any surrounding white space, an optional "+" or "-", digits, and at most one
// "." with more digits; at least one digit in all. There is no digit grouping and no exponent:
// anything else is not a number and gets the empty key.
//
// The key of a number v >= 0 is its fixed-point form: 30 digits, ".", 30 digits (61 characters),
// zero-filled on both sides. The key of v < 0 is "&" followed by ComplementDigits of the
// fixed-point form of -v (62 characters); "&" sorts below the digits, and complementing reverses
// the order among the negatives.
//
// The key is written from the decimal digits of the text itself, not from a double, so it is exact:
// the fraction is rounded half up to 30 places and nothing is lost to binary precision. Equal
// numbers therefore get equal keys ("12.50" and "12.5", "007" and "7", "-0" and "0"), and for
// |a|, |b| < 10^30 the order of the keys is the order of the numbers (numbers that only differ
// beyond the 30th decimal share a key). A magnitude of 10^30 or more keeps all its integer digits,
// so its key is longer than 61 characters and falls outside that order.
QString NumberSortKey(QStringView cellText);

// Every decimal digit replaced by its complement to nine ("0" <-> "9", "1" <-> "8", ...); every
// other character, such as the point, is kept. The length never changes.
QString ComplementDigits(QStringView text);

// The date key of a cell: "YYYYMMDDhhmmss" (14 digits, hours 00 to 23), or the empty text when the
// cell is not a date.
//
// Accepted, after any surrounding white space:
//   a date      "2012-03-05", "2012/3/5" (year of four digits, month and day of one or two, the
//               same separator "-" or "/" twice), or "2012年3月5日";
//   a date and a time, separated by white space (optional after "日"): "2012-03-05 14:07:09",
//               "2012/3/5 14:07", "2012年3月5日14:07:09";
//   a time alone "14:07:09" or "14:07".
// A time is an hour of one or two digits (0 to 23), ":", minutes of two digits and optionally ":"
// and seconds of two digits. A date without a time is taken at 00:00:00. A time alone is taken on
// 1899-12-30, day zero of the classic desktop date serial, so times alone sort before every date
// of our era and among themselves by the time.
// Day-month orders ("5/3/2012"), two-digit years, month names, AM/PM, fractions of a second and
// calendar days that do not exist ("2012-02-30", "2011-02-29") are not dates.
QString DateSortKey(QStringView cellText);
