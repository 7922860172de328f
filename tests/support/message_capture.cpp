/*
 * The constructor installs a static handler and points a file-scope pointer at this capture. The
 * handler appends each Qt message with its type, category, file and line. Destruction restores the
 * previous handler.
 */
#include "message_capture.h"

namespace velloria::test {

namespace {
MessageCapture *g_active = nullptr;
}

MessageCapture::MessageCapture()
{
    g_active = this;
    m_previous = qInstallMessageHandler(&MessageCapture::handler);
}

MessageCapture::~MessageCapture()
{
    qInstallMessageHandler(m_previous);
    g_active = nullptr;
}

void MessageCapture::handler(QtMsgType type, const QMessageLogContext &context,
                             const QString &message)
{
    // Messages are only stored here and are never passed on to the previous handler.
    if (!g_active)
        return;
    g_active->m_lines.append({type, QString::fromUtf8(context.category),
                              QString::fromUtf8(context.file), context.line, message});
}

const MessageCapture::Line *MessageCapture::find(const QString &text) const
{
    for (const Line &line : m_lines) {
        if (line.message.contains(text))
            return &line;
    }
    return nullptr;
}

int MessageCapture::count(const QString &text) const
{
    int n = 0;
    for (const Line &line : m_lines)
        n += line.message.contains(text) ? 1 : 0;
    return n;
}

} // namespace velloria::test
