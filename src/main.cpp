#include "app/app_services.h"
#include "app/reminder_delivery.h"
#include "app/single_instance.h"
#include "app/screens/app_delegate.h"
#include "app/screens/card_opener.h"
#include "catalog/content_tree.h"
#include "editor/screens/canvas_accessible.h"
#include "platform/screens/accessible_factory.h"
#include "platform/screens/first_paint_probe.h"
#include "platform/screens/video_view.h"
#include "platform/screens/window.h"
#include "platform/system/bundle_info.h"
#include "platform/system/ui_language.h"
#include "platform/system/ui_translation.h"
#include "velloria_build_number.h"

#include <QApplication>
#include <QProcessEnvironment>

#include <cstring>
#include <memory>

namespace {

// The reminder run needs no window and no display: it may start from a timer before anyone
// has logged in to a desktop.
bool deliversReminders(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--deliver-reminders") == 0)
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    // Console lines are written exactly as the app words them, unless the person asks otherwise.
    if (qEnvironmentVariableIsEmpty("QT_MESSAGE_PATTERN"))
        qSetMessagePattern(QStringLiteral("%{message}"));

    if (deliversReminders(argc, argv)) {
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("Velloria"));
        velloria::UiTranslation translation;
        translation.install(velloria::UiLanguage::preferred(QProcessEnvironment::systemEnvironment()));
        return velloria::deliverReminders(velloria::Paths::fromEnvironment());
    }

    velloria::VideoView::preferBundledDecoders();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velloria"));
    QApplication::setApplicationVersion(QStringLiteral(VELLORIA_VERSION));
    velloria::BundleInfo::setBuildVersion(QStringLiteral(VELLORIA_BUILD_NUMBER));
    QApplication::setDesktopFileName(QStringLiteral("velloria"));
    // Only the app speaks the person's language: tests and the command-line tools stay English.
    velloria::UiTranslation translation;
    translation.install(velloria::UiLanguage::preferred(QProcessEnvironment::systemEnvironment()));
    velloria::installAccessibleFactory();
    velloria::CanvasAccessible::install();

    // Addresses handed over by the desktop (the velloria: scheme), card files, or typed after
    // the command, and "--open CATNAME N". A start while the app runs hands them to it and ends, so two
    // windows never share the store; the start-up probe runs on its own.
    QStringList arguments = QApplication::arguments().mid(1);
    // The running app has a working folder of its own: card files are handed over by full path.
    for (QString &argument : arguments) {
        if (const std::optional<QString> card = velloria::CardOpener::cardFilePath(argument))
            argument = *card;
    }
    const velloria::Paths paths = velloria::Paths::fromEnvironment();
    std::unique_ptr<velloria::SingleInstance> instance;
    if (!velloria::FirstPaintProbe::requested(argc, argv)) {
        const velloria::Result<QString> name
            = velloria::SingleInstance::socketName(paths.appDataDir());
        if (name)
            instance = std::make_unique<velloria::SingleInstance>(*name);
        const velloria::Result<velloria::SingleInstance::Role> role
            = instance ? instance->claim(arguments) : name.error();
        if (role && *role == velloria::SingleInstance::Role::Forwarded)
            return 0;
        if (!role)
            qWarning().noquote() << role.error().message;
    }

    // An empty assetBaseUrl means the content tree built and installed with the app.
    velloria::AppSettings settings;
    velloria::ContentTree::applyDefault(settings);
    velloria::AppServices services(paths, settings);
    velloria::AppDelegate delegate(services);
    delegate.didFinishLaunching();
    delegate.handleArguments(arguments);
    if (instance)
        QObject::connect(instance.get(), &velloria::SingleInstance::argumentsReceived, &delegate,
                         &velloria::AppDelegate::handleArguments);

    if (velloria::FirstPaintProbe::requested(argc, argv))
        velloria::FirstPaintProbe::install(delegate.window());
    return app.exec();
}
