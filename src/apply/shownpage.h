#pragma once

#include "loadfailure.h"
#include "settings.h"

#include <QString>
#include <QStringView>

#include <optional>

// What the main browser shows, as far as clicking in it goes. Only a trial page is ever clicked
// on; every other kind is the service (or the network) saying that the trial is not there.
struct ShownPage
{
    enum class Kind {
        Trial, // a trial's item page with its value label
        Login, // the login page, however the browser got there
        LoadFailed, // the load ended with an engine error or an HTTP error status
        Loading, // a load is under way: there is no document yet
        Other, // anything else, such as a verification page or a notice at a trial's address
    };

    Kind kind = Kind::Loading;
    QString trialId; // the trial of the address, for Trial and wherever the address names one
    QString detail; // Other: the page's title; LoadFailed: the failure's text

    friend bool operator==(const ShownPage &, const ShownPage &) = default;
};

// What the rule reads of the main browser.
struct ShownPageInput
{
    QStringView address; // the browser's current address
    bool hasDocument = false; // false while a load is under way
    QStringView body; // the inner markup of the document's body
    QStringView title; // the document's title, as the page gives it
    std::optional<LoadFailure> loadFailure; // how the latest load failed, if it did
};

ShownPage classifyShownPage(const ShownPageInput &input, const Settings &settings);

// Whether the address lies on the login host, by http or https.
bool isLoginAddress(QStringView address, QStringView loginHost);
