#include "app/app_services.h"
#include "app/screens/app_delegate.h"
#include "catalog/content_tree.h"
#include "platform/screens/first_paint_probe.h"
#include "platform/screens/window.h"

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

    // An empty assetBaseUrl means the content tree built and installed with the app.
    velloria::AppSettings settings;
    velloria::ContentTree::applyDefault(settings);
    velloria::AppServices services(velloria::Paths::fromEnvironment(), settings);
    velloria::AppDelegate delegate(services);
    delegate.didFinishLaunching();

    // Addresses handed over by the desktop (the velloria: scheme) or typed after the command;
    // "--open CATNAME N" opens that shipped template in the editor.
    const QStringList arguments = QApplication::arguments().mid(1);
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (argument == QLatin1String("--open") && i + 2 < arguments.size()) {
            bool isNumber = false;
            const qint64 number = arguments[i + 2].toLongLong(&isNumber);
            if (isNumber)
                delegate.openTemplate(arguments[i + 1], number);
            i += 2;
            continue;
        }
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
