#pragma once

#include <QString>

// Why a browser's latest load failed: the engine's own error (no connection, a refused or reset
// connection, a name that does not resolve) or an HTTP error status from the server.
struct LoadFailure
{
    int httpStatus = 0; // 400 and above; 0 when the engine failed before any status
    QString engineError; // the engine's description when it failed on its own

    // "HTTP 500", or the engine's description.
    QString text() const;

    friend bool operator==(const LoadFailure &, const LoadFailure &) = default;
};
