#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What a page showed in answer to an action of the program (the submit of an application), from
// the moment the action was marked in the page (Browser::markSubmit). Nothing the page changes by
// itself (a clock, a counter, a news line) is in it.
struct PageReply
{
    // The first document that the page went on to after the mark, by itself, at another address
    // than the page marked: many services answer a submit with a result page of their own.
    struct ResultPage
    {
        QString address;
        QString title;
        QString text; // its body's text as the page shows it, one line per line shown

        friend bool operator==(const ResultPage &, const ResultPage &) = default;
    };

    // The text of each part of the page that the submit brought: what the click changed at once,
    // and what the page added or changed as the submit's requests came back, outside the parts
    // that change by themselves, in the order they came. A part that was taken away or hidden
    // again keeps the text it showed; a part written hidden counts with its text.
    QStringList texts;
    // The words of each alert that the page raised after the mark, in order. A confirm's question
    // is no reply: the answer that follows it is.
    QStringList messages;
    std::optional<ResultPage> resultPage = std::nullopt;

    bool isEmpty() const { return texts.isEmpty() && messages.isEmpty() && !resultPage; }

    friend bool operator==(const PageReply &, const PageReply &) = default;
};
