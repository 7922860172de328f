#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

namespace velloria::test {

// Collects the console lines written through Qt's logging while it lives (one at a time).
class MessageCapture {
public:
    struct Line {
        QtMsgType type;
        QString category;
        QString file;
        int line;
        QString message;
    };

    MessageCapture();
    ~MessageCapture();
    MessageCapture(const MessageCapture &) = delete;
    MessageCapture &operator=(const MessageCapture &) = delete;

    const QList<Line> &lines() const { return m_lines; }
    // The first line whose message contains the text, or null.
    const Line *find(const QString &text) const;
    int count(const QString &text) const;

private:
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &message);

    QList<Line> m_lines;
    QtMessageHandler m_previous;
};

} // namespace velloria::test
