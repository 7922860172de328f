/*
 * Test helpers over raw SQLite. SqliteFile opens its own Qt SQL connection to a store file, so
 * tests can seed or inspect tables directly. The free functions give a small managed object model
 * and a file's bytes.
 */
#pragma once

#include "platform/store/managed_object_model.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace velloria::test {

// A second, plain SQLite connection to a store file, for setting up and inspecting what the store
// wrote without going through it.
class SqliteFile {
public:
    explicit SqliteFile(const QString &path)
        : m_name(QStringLiteral("sqlite-file-%1").arg(++s_count))
    {
        // The static counter makes every connection name unique, so instances never share a named
        // Qt connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        EXPECT_TRUE(db.open());
    }
    ~SqliteFile()
    {
        // Passing false fetches the connection without reopening it, and it is closed before it is
        // removed.
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    // Copying is deleted because two objects would remove the same named connection.
    SqliteFile(const SqliteFile &) = delete;
    SqliteFile &operator=(const SqliteFile &) = delete;

    void exec(const QString &sql)
    {
        QSqlQuery query(QSqlDatabase::database(m_name, false));
        EXPECT_TRUE(query.exec(sql)) << query.lastError().text().toStdString();
    }

    // One column of every row of a query, NULL as "<null>".
    QStringList column(const QString &sql)
    {
        QSqlQuery query(QSqlDatabase::database(m_name, false));
        EXPECT_TRUE(query.exec(sql)) << query.lastError().text().toStdString();
        QStringList values;
        while (query.next())
            values.append(query.isNull(0) ? QStringLiteral("<null>") : query.value(0).toString());
        return values;
    }

private:
    static inline int s_count = 0;
    QString m_name;
};

inline ManagedObjectModel countdownModel()
{
    return {QStringLiteral("Model"),
            {{QStringLiteral("MyEntity"),
              {QStringLiteral("date"), QStringLiteral("id"), QStringLiteral("name")}}}};
}

inline QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // If the file cannot be opened, the test is marked failed and an empty array comes back.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

} // namespace velloria::test
