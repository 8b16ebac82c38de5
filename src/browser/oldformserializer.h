#pragma once

#include "documentsnapshot.h"

#include <QList>
#include <QString>
#include <QStringView>

// Rewrites HTML into the fixed form that DocumentSnapshot describes, in one linear pass, noting
// where each element's inner markup begins and ends in the result.
//
// Made for Chromium's own serialisation of a document (lower-case names, every value in double
// quotes, text already escaped), it also takes hand-written HTML: names in any case, bare and
// single-quoted values, attributes without a value, unclosed elements (closed where an enclosing
// element ends, or at the end of the input), stray end tags (dropped), a DOCTYPE or processing
// instruction (dropped), a stray "<" (text), a tag cut off by the end of the input (dropped).
// Elements are not rearranged the way a browser's parser would (a P inside a P stays inside).
class OldFormSerializer
{
public:
    struct Result
    {
        QString markup;
        QList<DocumentSnapshot::Element> elements; // document order, root first
    };

    static Result serialize(QStringView html);

private:
    class Pass;
};
