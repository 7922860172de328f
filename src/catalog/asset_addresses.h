#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace velloria {

class AppSettings;

// Where every template asset lives: thumbnails and backgrounds on the content server below
// assetBaseUrl, template documents as resources named after their category. Numbers count from
// 1; a number below 1 gives an empty text, which is no address and no resource.
class AssetAddresses {
public:
    explicit AssetAddresses(const QString &assetBaseUrl);
    explicit AssetAddresses(const AppSettings &settings);

    QString assetBaseUrl() const { return m_base; }

    // Blanks in either part become "+"; nothing else is changed or escaped.
    QString makeThumbnailUrl(const QString &parentPart, const QString &categoryPart,
                             qint64 number) const;
    QString makeGeneralBackgroundUrl(qint64 number) const;
    QString makeGradientBackgroundUrl(qint64 number) const;

    // Looked up with the extension "json"; the category key is used as it is, blanks and all.
    static QString templateResourceName(const QString &catName, qint64 number);

    // The address parsed strictly; nothing when it is not a valid URL, and then no request is made.
    static std::optional<QUrl> toUrl(const QString &address);

private:
    QString m_base;
};

} // namespace velloria
