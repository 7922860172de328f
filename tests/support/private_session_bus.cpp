/*
 * Runs a dbus-daemon of its own on a socket in a temporary folder, keeps the address it prints,
 * and kills it in the destructor; connect() opens named connections to that address. A step that
 * fails leaves the address empty.
 */
#include "private_session_bus.h"

#include <QFile>

namespace velloria::test {

PrivateSessionBus::PrivateSessionBus()
{
    const QString config = m_dir.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return;
    // The policy lets any connection own any name and send to any destination, so test services
    // can take well-known names such as the notification service's.
    file.write(QStringLiteral(
                   "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\""
                   " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                   "<busconfig><type>session</type><listen>unix:dir=%1</listen>"
                   "<auth>EXTERNAL</auth><policy context=\"default\">"
                   "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                   "<allow own=\"*\"/></policy></busconfig>\n")
                   .arg(m_dir.path())
                   .toUtf8());
    file.close();
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                    QStringLiteral("--print-address=1")});
    if (!m_daemon.waitForStarted(10000))
        return;
    // Waits until the daemon has printed a whole line; the loop also ends when a ten-second wait
    // sees no new output.
    while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(10000)) {
    }
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
}

PrivateSessionBus::~PrivateSessionBus()
{
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }
}

QDBusConnection PrivateSessionBus::connect(const QString &name) const
{
    // Qt hands out the connection already open under a name, so every bus gets names of its own.
    static int count = 0;
    return QDBusConnection::connectToBus(m_address, name + QStringLiteral("-%1").arg(++count));
}

} // namespace velloria::test
