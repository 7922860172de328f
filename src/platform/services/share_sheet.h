#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

namespace velloria {

// What a share sheet hands on: a file already on disk, an encoded picture held in memory, a web
// address, or a text.
struct ShareItem {
    QString filePath{};
    QByteArray imageData{};
    QString imageSuffix{}; // "jpg", "png"
    QUrl url{};
    QString text{};

    static ShareItem file(const QString &path) { return {path, {}, {}, {}, {}}; }
    static ShareItem image(const QByteArray &encoded, const QString &suffix)
    {
        return {{}, encoded, suffix, {}, {}};
    }
    static ShareItem link(const QUrl &url) { return {{}, {}, {}, url, {}}; }
    static ShareItem plainText(const QString &text) { return {{}, {}, {}, {}, text}; }
    bool isFile() const { return !filePath.isEmpty(); }
    bool isLink() const { return !url.isEmpty(); }
    bool isText() const { return !text.isEmpty(); }
};

// The system share sheet: offers the person ways to pass an item on and reports, once it is gone,
// whether one of them was carried out.
class ShareSheet {
public:
    using Completion = std::function<void(bool completed)>;

    virtual ~ShareSheet() = default;
    virtual void present(QWidget *over, const ShareItem &item, Completion completion = {}) = 0;
};

} // namespace velloria
