/*
 * Checks that a damaged reminders file is not fatal to PendingReminders. Three contents are tried:
 * a request with only an identifier, text that isn't JSON, and one byte more than MaxFileBytes.
 * Each one makes read fail, yet a later modify writes a file holding only the new request and
 * keeps the damaged bytes in a ".damaged" file beside it.
 */
#include "platform/system/pending_reminders.h"

#include "temp_home.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace velloria;
using namespace velloria::test;

// The reminders file is ours, but a damaged one must not stop reminders for good.
TEST(PendingReminders, ADamagedFileIsKeptAsideAndRemindersCanBeAddedAgain)
{
    TempHome home;
    PendingReminders pending(home.root());
    for (const QByteArray &damaged : {QByteArray("{\"requests\": [{\"identifier\": \"A\"}]}"),
                                      QByteArray("not json"),
                                      QByteArray(PendingReminders::MaxFileBytes + 1, ' ')}) {
        QFile file(pending.filePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(damaged);
        file.close();
        EXPECT_FALSE(pending.read().ok());
        const NotificationRequest request{QStringLiteral("B"), QStringLiteral("Party"), QString(),
                                          QDate(2030, 1, 1)};
        // modify returns something only on failure; the callback returns true to have its change
        // written.
        ASSERT_FALSE(pending.modify([&request](QList<NotificationRequest> &requests) {
            requests.append(request);
            return true;
        }));
        EXPECT_EQ(pending.read().value(), QList<NotificationRequest>({request}));
        QFile aside(pending.filePath() + QStringLiteral(".damaged"));
        ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
        EXPECT_EQ(aside.readAll(), damaged);
    }
}
