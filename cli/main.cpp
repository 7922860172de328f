#include "cli_command.h"

#include "catalog/asset_base.h"
#include "catalog/content_tree.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <unistd.h>

using namespace velloria;
using namespace velloria::cli;

namespace {

void printUsage(QTextStream &stream)
{
    stream << "Usage: velloria-cli [--asset-base URL] COMMAND [ARGUMENTS]\n"
              "       velloria-cli --help | --version\n\n"
              "Global options:\n"
              "  --asset-base URL   content-server root for asset addresses (overrides assetBaseUrl):\n"
              "                     https://, http:// on this computer, or file://; a missing\n"
              "                     final \"/\" is added\n";
    const QList<CliCommand> commands = allCommands();
    if (!commands.isEmpty()) {
        stream << "\nCommands:\n";
        for (const CliCommand &command : commands)
            stream << "  " << command.usage << '\n';
    }
    stream << "\nExit codes: 0 success, 1 the input does not decode (or is refused, or the output\n"
              "does not take the bytes), 2 wrong usage.\n";
}

// Qt warns on stderr when XDG_RUNTIME_DIR is unset (as in CI and cron), which would break the
// one-line error contract; give it the private folder it would fall back to anyway.
void ensureRuntimeDir()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    const QString dir = QDir::tempPath() + QStringLiteral("/runtime-velloria-cli-")
                        + QString::number(getuid());
    QDir().mkpath(dir);
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir));
}

} // namespace

int main(int argc, char **argv)
{
    // Every command works without a display: rendering and fonts go through the offscreen platform.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ensureRuntimeDir();
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Velloria"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELLORIA_VERSION));

    QTextStream out(stdout);
    QTextStream err(stderr);
    AppSettings settings;

    // Global options come before the command; everything after its name is the command's own.
    QCommandLineParser parser;
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringLiteral("help"));
    const QCommandLineOption version(QStringLiteral("version"));
    const QCommandLineOption assetBase(QStringLiteral("asset-base"), QString(), QStringLiteral("URL"));
    parser.addOptions({help, version, assetBase});
    if (!parser.parse(QCoreApplication::arguments())) {
        err << "velloria-cli: " << parser.errorText() << '\n';
        printUsage(err);
        return WrongUsage;
    }
    if (parser.isSet(help)) {
        printUsage(out);
        return Success;
    }
    if (parser.isSet(version)) {
        out << "velloria-cli " << VELLORIA_VERSION << '\n';
        return Success;
    }
    if (parser.isSet(assetBase)) {
        const Result<QUrl> root = AssetBase::validate(parser.value(assetBase));
        if (!root) {
            err << "velloria-cli: " << root.error().message << '\n';
            return WrongUsage;
        }
        settings.setOverride(AppSettings::AssetBaseUrl, AssetBase::baseText(*root));
    }
    // As in the app: no assetBaseUrl from anywhere means the content tree built with it.
    ContentTree::applyDefault(settings);
    QStringList args = parser.positionalArguments();
    if (args.isEmpty()) {
        printUsage(err);
        return WrongUsage;
    }

    const QString name = args.takeFirst();
    const QList<CliCommand> commands = allCommands();
    for (const CliCommand &command : commands) {
        if (command.name == name) {
            CliContext context{args, settings, out, err};
            return command.run(context);
        }
    }
    err << "velloria-cli: unknown command: " << name << '\n';
    printUsage(err);
    return WrongUsage;
}
