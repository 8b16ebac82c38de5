#pragma once

#include "settings.h"

#include <QProcess>

#include <optional>

// The bundled demo trial-centre service, run as a child process for `mossbell --demo`.
// It listens on 127.0.0.1 only, prints its settings when ready, and ends with this object (and,
// because it asks the kernel to end it with its parent, also when Mossbell is killed).
class DemoService
{
public:
    DemoService();
    ~DemoService();

    DemoService(const DemoService &) = delete;
    DemoService &operator=(const DemoService &) = delete;

    // Starts the service next to this program and waits until it has printed its settings.
    // On failure returns nothing and sets `error`.
    std::optional<Settings> start(QString *error);

private:
    QProcess m_process;
};
