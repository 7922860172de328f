#pragma once

#include "platform/system/result.h"

#include <QByteArray>
#include <QImage>
#include <QUrl>

#include <optional>

namespace velloria {

// The rules for a generated picture before it is kept: its address comes from an answer, so only
// https, or plain http on this computer, is fetched; its bytes must be a whole PNG or JPEG of
// sane dimensions, so an error page or a decompression bomb is never stored as an invitation.
class InvitationPicture {
public:
    static constexpr qint64 MaxBytes = 20 * 1024 * 1024;
    static constexpr int MaxSide = 8192;

    // The address to fetch, or why it is refused.
    static Result<QUrl> address(const QString &text);
    static std::optional<Error> checkAddress(const QUrl &url);
    // The picture, or why the bytes are refused.
    static Result<QImage> decode(const QByteArray &bytes);
    // A stored picture, read with the same caps.
    static Result<QImage> read(const QString &path);
};

} // namespace velloria
