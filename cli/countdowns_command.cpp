/*
 * Runs the countdowns command against the app's store: the first argument picks list, add or
 * export-ics, the store is opened only after the action is known to be valid, and each action then
 * parses its own remaining arguments. list prints each record as a one-line JSON object; add
 * checks a title and a day, creates the record through the app's editor with reminder delivery set
 * up, and prints the new record. export-ics turns every record that has an id and a readable date
 * into a calendar event and prints or writes the ICS text. Store and fetch failures print an
 * "error:" line and exit 1.
 */
#include "countdowns_command.h"

#include "command_input.h"
#include "countdown/countdown_calendar.h"
#include "countdown/countdown_date_format.h"
#include "countdown/countdown_editor.h"
#include "countdown/countdown_store.h"
#include "platform/json/json_writer.h"
#include "platform/store/persistent_container.h"
#include "platform/system/blank_trimming.h"
#include "platform/system/clock.h"
#include "platform/system/notification_center.h"
#include "platform/system/paths.h"
#include "platform/system/user_defaults.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>
#include <memory>

namespace velloria::cli {

namespace {

const QString Usage = QStringLiteral(
    "countdowns list | add --name NAME --date YYYY-MM-DD | export-ics [--out FILE]");

// The app's store, opened as the app opens it; null (with the reason on err) when it cannot be.
std::unique_ptr<PersistentContainer> openStore(const Paths &paths, QTextStream &err)
{
    auto container = std::make_unique<PersistentContainer>(
        QStringLiteral("Model"), CountdownStore::model(), paths.appDataDir());
    std::optional<StoreError> failure;
    // Each store load reports to the callback, which overwrites failure, so the report received
    // last decides whether the store is used.
    container->loadPersistentStores(
        [&failure](const StoreDescription &, const std::optional<StoreError> &error) { failure = error; });
    if (failure) {
        err << "error: " << failure->description << ", " << failure->userInfoDescription() << '\n';
        return nullptr;
    }
    return container;
}

QString recordLine(const MyEntity &record, const CountdownDateFormat &format, const QDate &today)
{
    // Absent fields are written as null, so every line has the same four keys.
    JsonWriter json;
    json.beginObject();
    json.key(QStringLiteral("id"));
    writeText(json, record.id());
    json.key(QStringLiteral("name"));
    writeText(json, record.name());
    json.key(QStringLiteral("date"));
    writeText(json, record.date());
    json.key(QStringLiteral("daysLeft"));
    // daysLeft is null both for a missing date and for one the format cannot parse.
    const std::optional<QDate> day = record.date() ? format.parse(*record.date()) : std::nullopt;
    if (day)
        json.writeInteger(CountdownDateFormat::daysLeft(today, *day));
    else
        json.writeNull();
    json.endObject();
    return QString::fromUtf8(json.text());
}

// Every record in the store; nothing (with the reason on err) when the store cannot give them.
std::optional<QList<MyEntity>> fetchAll(CliContext &context, PersistentContainer &store)
{
    Result<QList<MyEntity>> records = CountdownStore(store.viewContext()).fetchAll();
    if (!records) {
        context.err << "error: Fetch error: " << records.error().message << '\n';
        return std::nullopt;
    }
    return std::move(records).value();
}

int runList(CliContext &context, PersistentContainer &store)
{
    const std::optional<QList<MyEntity>> records = fetchAll(context, store);
    if (!records)
        return DoesNotDecode;
    const CountdownDateFormat format;
    const QDate today = QDate::currentDate();
    // Records are printed in the reverse of the order fetchAll returns them.
    QList<MyEntity> newestFirst = *records;
    std::reverse(newestFirst.begin(), newestFirst.end());
    for (const MyEntity &record : std::as_const(newestFirst))
        context.out << recordLine(record, format, today) << '\n';
    return Success;
}

int runAdd(CliContext &context, PersistentContainer &store, const Paths &paths)
{
    QCommandLineParser parser;
    parser.addOptions({{QStringLiteral("name"), QString(), QStringLiteral("NAME")},
                       {QStringLiteral("date"), QString(), QStringLiteral("YYYY-MM-DD")}});
    if (!parseOptions(parser, context, Usage))
        return WrongUsage;
    // --date is required here; a missing --name passes this check but is caught below as an empty
    // title.
    if (!parser.positionalArguments().isEmpty() || !parser.isSet(QStringLiteral("date")))
        return wrongUsage(context, Usage);
    const QString title = BlankTrimming::trimmed(parser.value(QStringLiteral("name")));
    if (title.isEmpty()) {
        context.err << "error: Enter the title\n";
        return DoesNotDecode;
    }
    // Both checks must pass: the pattern fixes the shape to four, two and two digits, and isValid
    // rejects a day that does not exist, such as 2023-02-30; a bad day is wrong usage (exit 2),
    // unlike an empty title (exit 1).
    static const QRegularExpression isoDay(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    const QString dateArgument = parser.value(QStringLiteral("date"));
    const QDate day = QDate::fromString(dateArgument, Qt::ISODate);
    if (!isoDay.match(dateArgument).hasMatch() || !day.isValid()) {
        context.err << "error: " << dateArgument << " is not a day in the form YYYY-MM-DD\n";
        return WrongUsage;
    }

    // Reminders are kept where the app keeps them and shown by the app or its delivery run.
    UserDefaults defaults(paths.userDefaultsFile());
    NotificationCenter center(defaults, nullptr);
    const SystemClock clock;
    center.setReminderDelivery(paths.appDataDir(), &clock, nullptr);
    CountdownEditor editor(store.viewContext(), &center);
    MyEntity created;
    const CountdownEditor::Outcome outcome
        = editor.create(title, editor.dateFormat().format(day), &created);
    // A null created record counts as a failure even when the outcome is not Failed.
    if (outcome == CountdownEditor::Outcome::Failed || created.isNull())
        return DoesNotDecode;
    // The center answers on a later turn; let it, so its line is printed before the record.
    QCoreApplication::sendPostedEvents();
    context.out << recordLine(created, editor.dateFormat(), QDate::currentDate()) << '\n';
    return Success;
}

int runExportIcs(CliContext &context, PersistentContainer &store)
{
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("out"), QString(), QStringLiteral("FILE")});
    if (!parseOptions(parser, context, Usage))
        return WrongUsage;
    if (!parser.positionalArguments().isEmpty())
        return wrongUsage(context, Usage);
    const std::optional<QList<MyEntity>> records = fetchAll(context, store);
    if (!records)
        return DoesNotDecode;
    const CountdownDateFormat format;
    QList<CountdownCalendar::Event> events;
    for (const MyEntity &record : *records) {
        // A missing date is tried as empty text.
        const QString date = record.date().value_or(QString());
        const std::optional<QDate> day = format.parse(date);
        // A bad record is skipped with a warning while the export goes on; the id check comes
        // first, so a record missing both is reported as having no id.
        if (!day || !record.id()) {
            context.err << "warning: skipped \"" << record.name().value_or(QString()) << "\": "
                        << (record.id() ? QStringLiteral("its date \"%1\" is not a day in this language").arg(date)
                                        : QStringLiteral("it has no id"))
                        << '\n';
            continue;
        }
        events.append({*record.id(), record.name().value_or(QString()), *day});
    }
    const QByteArray ics = CountdownCalendar::ics(events, QDateTime::currentDateTimeUtc());
    if (!parser.isSet(QStringLiteral("out"))) {
        // Flushed before so that earlier buffered text comes first, and after so that the ICS text
        // is out before the command returns.
        context.out.flush();
        context.out << QString::fromUtf8(ics);
        context.out.flush();
        return Success;
    }
    return writeOutput(context, parser.value(QStringLiteral("out")), ics);
}

int runCountdowns(CliContext &context)
{
    // An empty argument list and an unknown action are both wrong usage, found before the store is
    // opened.
    if (context.arguments.isEmpty())
        return wrongUsage(context, Usage);
    // takeFirst removes the action, so each action's parser sees only the arguments after it.
    const QString action = context.arguments.takeFirst();
    if (action != QLatin1String("list") && action != QLatin1String("add")
        && action != QLatin1String("export-ics"))
        return wrongUsage(context, Usage);
    // list takes no further arguments; add and export-ics check theirs only after the store is
    // open.
    if (action == QLatin1String("list") && !context.arguments.isEmpty())
        return wrongUsage(context, Usage);
    const Paths paths = Paths::fromEnvironment();
    const std::unique_ptr<PersistentContainer> store = openStore(paths, context.err);
    if (!store)
        return DoesNotDecode;
    if (action == QLatin1String("list"))
        return runList(context, *store);
    if (action == QLatin1String("add"))
        return runAdd(context, *store, paths);
    return runExportIcs(context, *store);
}

} // namespace

CliCommand countdownsCommand()
{
    return {QStringLiteral("countdowns"), Usage, runCountdowns};
}

} // namespace velloria::cli
