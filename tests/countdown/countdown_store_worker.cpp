// Creates and changes countdowns through the app's own code, one after another, until it is
// killed, saying on stdout what it is about to do and what the store acknowledged:
//   begin create NAME DATE / Counter saved successfully. / created ID
//   begin update ID NAME DATE / Counter updated successfully. / updated ID
// usage: countdown_store_worker SEED (the store is the one under VELLORIA_HOME)
#include "countdown/countdown_editor.h"
#include "countdown/countdown_store.h"
#include "platform/store/persistent_container.h"
#include "platform/system/clock.h"
#include "platform/system/notification_center.h"
#include "platform/system/paths.h"
#include "platform/system/user_defaults.h"

#include <QCoreApplication>
#include <QRandomGenerator>

#include <cstdio>

using namespace velloria;

namespace {

void toStdout(QtMsgType, const QMessageLogContext &, const QString &message)
{
    std::fprintf(stdout, "%s\n", qUtf8Printable(message));
    std::fflush(stdout);
}

void say(const QString &line)
{
    toStdout(QtInfoMsg, QMessageLogContext(), line);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(toStdout);
    const QStringList arguments = QCoreApplication::arguments();
    QRandomGenerator random(arguments.value(1).toUInt());
    const Paths paths = Paths::fromEnvironment();
    PersistentContainer container(QStringLiteral("Model"), CountdownStore::model(), paths.appDataDir());
    bool loaded = false;
    container.loadPersistentStores(
        [&loaded](const StoreDescription &, const std::optional<StoreError> &error) { loaded = !error; });
    if (!loaded)
        return 1;
    UserDefaults defaults(paths.appDataDir() + QStringLiteral("/defaults.ini"));
    NotificationCenter center(defaults, nullptr);
    const SystemClock clock;
    center.setReminderDelivery(paths.appDataDir(), &clock, nullptr);
    CountdownEditor editor(container.viewContext(), &center);
    const CountdownStore store(container.viewContext());

    for (int op = 0;; ++op) {
        const QString name = QStringLiteral("n%1-%2").arg(arguments.value(1)).arg(op);
        const QString date = editor.dateFormat().format(
            QDate::currentDate().addDays(random.bounded(1, 400)));
        const QList<MyEntity> records = store.fetchAll().value();
        if (records.isEmpty() || random.bounded(2) == 0) {
            say(QStringLiteral("begin create %1 %2").arg(name, date));
            MyEntity created;
            if (editor.create(name, date, &created) == CountdownEditor::Outcome::Saved)
                say(QStringLiteral("created %1").arg(*created.id()));
        } else {
            const MyEntity record = records[random.bounded(int(records.size()))];
            say(QStringLiteral("begin update %1 %2 %3").arg(*record.id(), name, date));
            if (editor.update(record, name, date) == CountdownEditor::Outcome::Saved)
                say(QStringLiteral("updated %1").arg(*record.id()));
        }
        QCoreApplication::sendPostedEvents();
    }
}
