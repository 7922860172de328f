#include "asset_base.h"

#include "platform/net/service_address.h"

#include <QHostAddress>

namespace velloria {

namespace {

QString accepted()
{
    return AssetBase::tr("Only https:// addresses, http:// addresses on this computer (localhost, "
                         "127.0.0.0/8, ::1) and file:// folders are accepted.");
}

// The refused text as it can be quoted in one line: a line break in a setting must not start a
// line of its own in the message (or in anything that prints it).
QString printable(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else if (c.category() == QChar::Other_Control || c == QChar::LineSeparator
                 || c == QChar::ParagraphSeparator)
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

Error refused(const QString &text, const QString &why)
{
    return Error{AssetBase::tr("The content-server address \"%1\" is refused: %2 %3")
                     .arg(printable(text), why, accepted())};
}

} // namespace

Result<QUrl> AssetBase::validate(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return Error{tr("The content-server address (assetBaseUrl) is not set. ") + accepted()};
    QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return refused(trimmed, tr("it is not a full, valid address."));
    // Asset paths are appended as text: anything after the path would end up in the middle.
    if (url.hasQuery() || url.hasFragment())
        return refused(trimmed, tr("it has a query or a fragment (\"?\" or \"#\")."));

    const QString scheme = url.scheme().toLower();
    if (scheme == u"https") {
        if (url.host().isEmpty())
            return refused(trimmed, tr("it names no server."));
    } else if (scheme == u"http") {
        // Plain http can be read and changed on the way; only this computer's own server is safe.
        if (!ServiceAddress::isLoopbackHost(url.host()))
            return refused(trimmed, tr("plain http:// is only allowed on this computer."));
    } else if (scheme == u"file") {
        const bool localHost =
            url.host().isEmpty() || url.host().compare(u"localhost", Qt::CaseInsensitive) == 0;
        if (!localHost || !url.path().startsWith(QLatin1Char('/')))
            return refused(trimmed, tr("a file:// address must name a folder on this computer "
                                       "by its full path."));
    } else {
        return refused(trimmed, tr("the scheme \"%1\" is not supported.").arg(scheme));
    }

    if (!url.path().endsWith(QLatin1Char('/')))
        url.setPath(url.path() + QLatin1Char('/'));
    return url;
}

QString AssetBase::baseText(const QUrl &root)
{
    return root.toString(QUrl::FullyEncoded);
}

} // namespace velloria
