#pragma once

#include <QString>
#include <QStringView>

// The number helpers shared by every page rule.
//
// LeadingNumber reads the number a text begins with, the way the service's figures are read off
// its pages: blanks, tabs and line feeds are ignored wherever they stand (so "1 234" is 1234),
// then an optional sign, digits, an optional "." with more digits and an optional exponent
// (E or D in either case, an optional sign, digits) are read up to the first character that
// cannot continue the number. A text that does not begin with a number gives 0. A number too
// large for a double gives an infinity of its sign; NumberText turns that into the empty text.
double LeadingNumber(QStringView text);

// Plain decimal notation: "-" before negatives, no grouping, "." only before a fraction, no
// trailing zeros, at most 15 significant digits, never an exponent. Empty for NaN or infinity.
QString NumberText(double number);
