#include "app/app_delegate.h"
#include "app/app_services.h"
#include "platform/first_paint_probe.h"
#include "platform/window.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // Console lines are written exactly as the app words them, unless the person asks otherwise.
    if (qEnvironmentVariableIsEmpty("QT_MESSAGE_PATTERN"))
        qSetMessagePattern(QStringLiteral("%{message}"));

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velloria"));
    QApplication::setApplicationVersion(QStringLiteral(VELLORIA_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("velloria"));

    velloria::AppServices services(velloria::Paths::fromEnvironment(), velloria::AppSettings());
    velloria::AppDelegate delegate(services);
    delegate.didFinishLaunching();

    // Addresses handed over by the desktop (the velloria: scheme) or typed after the command.
    const QStringList arguments = QApplication::arguments().mid(1);
    for (const QString &argument : arguments) {
        if (argument.startsWith(QLatin1String("--")))
            continue;
        const QUrl url(argument, QUrl::StrictMode);
        if (url.isValid() && !url.scheme().isEmpty())
            delegate.openUrl(url);
    }

    if (velloria::FirstPaintProbe::requested(argc, argv))
        velloria::FirstPaintProbe::install(delegate.window());
    return app.exec();
}
