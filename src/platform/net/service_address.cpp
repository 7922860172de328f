/*
 * Checks a configured service address before it is used: it must parse strictly, name a host,
 * carry no user name or password, and be https, or http to a loopback host only. Each refusal
 * quotes the setting's name and the text with control characters escaped.
 */
#include "service_address.h"

#include <QHostAddress>

namespace velloria {

namespace {

QString accepted()
{
    return ServiceAddress::tr("Only https:// addresses and http:// addresses on this computer "
                              "(localhost, 127.0.0.0/8, ::1) are accepted.");
}

// The refused text as it can be quoted in one line.
QString printable(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator)
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

} // namespace

bool ServiceAddress::isLoopbackHost(const QString &host)
{
    if (host.compare(u"localhost", Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

Result<QUrl> ServiceAddress::validate(const QString &text, const QString &settingName)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return Error{tr("The service address (%1) is not configured.").arg(settingName)};
    const auto refused = [&](const QString &why) {
        return Error{tr("The service address %1 \"%2\" is refused: %3 %4")
                         .arg(settingName, printable(trimmed), why, accepted())};
    };
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        return refused(tr("it is not a full, valid address."));
    if (!url.userInfo().isEmpty())
        return refused(tr("it holds a user name or password."));
    const QString scheme = url.scheme().toLower();
    if (scheme == u"http") {
        if (!isLoopbackHost(url.host()))
            return refused(tr("plain http:// is only allowed on this computer."));
    } else if (scheme != u"https") {
        return refused(tr("the scheme \"%1\" is not supported.").arg(scheme));
    }
    return url;
}

} // namespace velloria
