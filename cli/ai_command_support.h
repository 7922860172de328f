#pragma once

#include "cli_command.h"

#include <QEventLoop>

#include <functional>
#include <optional>

namespace velloria {
class HttpClient;
class RemoteConfigManager;
}

namespace velloria::cli {

// What the commands that talk to the AI services share.

// Console lines of the AI subsystem go to stderr as the app words them, without a category.
void useAppConsoleLines();

// Runs the event loop until `finished` is called.
class Wait {
public:
    void finished() { m_loop.quit(); m_done = true; }
    void run()
    {
        if (!m_done)
            m_loop.exec();
    }

private:
    QEventLoop m_loop;
    bool m_done = false;
};

// Fetches the remote settings from the configured address as the app does and waits for the
// answer; false when the fetch failed (the manager has printed its line).
bool fetchRemoteSettings(HttpClient &http, const AppSettings &settings,
                         RemoteConfigManager &manager);

// One service's address from the remote settings (`address` reads it from the filled manager),
// fetched as the app fetches them; nothing when the fetch fails (its line is printed) or the
// settings name no address, which err is told with the remote key and what the service is.
std::optional<QString> remoteServiceUrl(
    HttpClient &http, CliContext &context,
    const std::function<std::optional<QString>(const RemoteConfigManager &)> &address,
    const QString &key, const QString &service);

} // namespace velloria::cli
