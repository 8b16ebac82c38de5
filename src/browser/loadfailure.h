#pragma once

#include <QString>

// Why a browser's latest load failed: the engine's own error (no connection, a refused or reset
// connection, a name that does not resolve, a server certificate that the system does not trust
// or that is not valid for the address) or an HTTP error status from the server.
struct LoadFailure
{
    int httpStatus = 0; // 400 and above; 0 when the engine failed before any status
    QString engineError; // the engine's description when it failed on its own
    // The engine refused the server's certificate (engineError says why); the browsers never
    // accept one that fails its check.
    bool certificateError = false;

    // "HTTP 500", "证书错误：" and the engine's description, or the engine's description.
    QString text() const;

    friend bool operator==(const LoadFailure &, const LoadFailure &) = default;
};
