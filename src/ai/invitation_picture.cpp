/*
 * Decides where a picture may be fetched from and which bytes count as a picture. checkAddress
 * accepts only https, or http to a loopback host, and serves both the first address and every
 * redirect. decode accepts only PNG or JPEG no larger than MaxSide a side, reading the header
 * before any pixels; read caps a file at MaxBytes and then decodes it the same way.
 */
#include "invitation_picture.h"

#include "platform/net/service_address.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <mutex>

namespace velloria {

namespace {

// A picture of MaxSide a side with four bytes a pixel.
constexpr int AllocationLimitMB =
    int(qint64(InvitationPicture::MaxSide) * InvitationPicture::MaxSide * 4 / (1024 * 1024));

} // namespace

Result<QUrl> InvitationPicture::address(const QString &text)
{
    // Strict mode makes malformed text invalid instead of repaired, so checkAddress refuses it.
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (std::optional<Error> refused = checkAddress(url))
        return *refused;
    return url;
}

std::optional<Error> InvitationPicture::checkAddress(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return Error{QStringLiteral("The picture's address \"%1\" is not a valid address.")
                         .arg(url.toString())};
    const QString scheme = url.scheme().toLower();
    if (scheme == u"https" || (scheme == u"http" && ServiceAddress::isLoopbackHost(url.host())))
        return std::nullopt;
    return Error{QStringLiteral("The picture's address %1 is refused: only https:// addresses "
                                "and http:// addresses on this computer are fetched.")
                     .arg(url.toString())};
}

Result<QImage> InvitationPicture::decode(const QByteArray &bytes)
{
    // Qt's limit is one for the whole process; it is raised once to what the largest picture
    // taken here needs, never lowered.
    static std::once_flag raised;
    std::call_once(raised, [] {
        if (QImageReader::allocationLimit() < AllocationLimitMB)
            QImageReader::setAllocationLimit(AllocationLimitMB);
    });
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // format() reads only the start of the data, so a GIF or text body is refused before decoding.
    const QByteArray format = reader.format();
    if (format != "png" && format != "jpeg")
        return Error{QStringLiteral("The answer is not a PNG or JPEG picture.")};
    // The size comes from the header, so an oversized picture is refused before its pixels take
    // memory.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return Error{QStringLiteral("The picture has no size.")};
    if (size.width() > MaxSide || size.height() > MaxSide)
        return Error{QStringLiteral("The picture is %1 x %2 pixels, more than %3 a side.")
                         .arg(size.width())
                         .arg(size.height())
                         .arg(MaxSide)};
    // A header can pass while the data is truncated or damaged; read() then gives a null image and
    // the reader says why.
    QImage image = reader.read();
    if (image.isNull())
        return Error{QStringLiteral("The picture could not be decoded: %1")
                         .arg(reader.errorString())};
    return image;
}

Result<QImage> InvitationPicture::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Error{file.errorString()};
    // One byte past the cap tells a file that is too large.
    const QByteArray bytes = file.read(MaxBytes + 1);
    if (bytes.size() > MaxBytes)
        return Error{QStringLiteral("The picture is larger than 20 MB.")};
    return decode(bytes);
}

} // namespace velloria
