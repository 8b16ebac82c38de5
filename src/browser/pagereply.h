#pragma once

#include <QStringList>

// What a page showed in answer to an action of the program (the submit of an application), from
// the moment the action was marked in the page (Browser::markSubmit). Nothing the page changes by
// itself (a clock, a counter) is in it.
struct PageReply
{
    // The text of each part of the page that the page added or whose text it changed after the
    // mark, outside the parts that changed by themselves before it, in the order they came. A part
    // that was taken away again keeps the text it showed.
    QStringList texts;
    // The words of each alert and confirm that the page raised after the mark, in order.
    QStringList messages;

    bool isEmpty() const { return texts.isEmpty() && messages.isEmpty(); }

    friend bool operator==(const PageReply &, const PageReply &) = default;
};
