// velloria-content-builder OUTDIR: writes the content tree that assetBaseUrl points at by
// default. Every shipped template's thumbnail, rendered from its document with the editor's
// loader and the export renderer, under both of its addresses (by category title, which the
// template strips load, and by category key, which the editor is handed), and the gradient and
// general background pictures. Thumbnails are twice their parent category's ThumbnailWidth x
// ThumbnailHeight in pixels, so they stay sharp on high-density screens; backgrounds are the card
// at twice its point size. Also writes OUTDIR/manifest.txt, the list of every file written.
#include "background_art.h"
#include "catalog/asset_addresses.h"
#include "catalog/catalog_decoder.h"
#include "editor/template_resource.h"
#include "export/canvas_renderer.h"
#include "platform/system/resources.h"

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QSaveFile>
#include <QTextStream>

using namespace velloria;

namespace {

constexpr qreal ThumbnailScale = 2.0;
constexpr qreal BackgroundScale = 2.0;

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

class TreeWriter {
public:
    explicit TreeWriter(const QString &root) : m_root(root) {}

    bool write(const QString &relativePath, const QByteArray &bytes)
    {
        if (bytes.isEmpty()) {
            err() << "velloria-content-builder: nothing to write for " << relativePath << Qt::endl;
            return false;
        }
        const QString path = m_root.filePath(relativePath);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
            err() << "velloria-content-builder: cannot write " << path << ": " << file.errorString()
                  << Qt::endl;
            return false;
        }
        m_written.append(relativePath);
        return true;
    }

    bool writeManifest()
    {
        return write(QStringLiteral("manifest.txt"), m_written.join(u'\n').toUtf8() + '\n');
    }

private:
    QDir m_root;
    QStringList m_written;
};

// Files of the tree are written once and fetched often: the writer's default, smaller PNG.
QByteArray compactPng(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    return image.save(&buffer, "PNG") ? bytes : QByteArray();
}

// The card at the scale that makes it as wide as the thumbnail; the height, 0.2 px more than the
// thumbnail's at this ratio, is cut to it.
QImage thumbnail(const Card &card, const QSize &pixelSize)
{
    return CanvasRenderer::renderImage(card, pixelSize.width() / card.canvasSize.width())
        .copy(QRect(QPoint(0, 0), pixelSize));
}

bool writeThumbnails(TreeWriter &tree, const CategoryModal &catalog)
{
    const AssetAddresses addresses{QString()};
    bool ok = true;
    for (const ParentCategory &parent : catalog.parentCategories) {
        const QSize size(qRound(parent.thumbnailWidth * ThumbnailScale),
                         qRound(parent.thumbnailHeight * ThumbnailScale));
        for (const Category &category : parent.categories) {
            for (qint64 n = 1; n <= category.count; ++n) {
                const std::optional<Card> card = TemplateResource::card(category.catName, n);
                if (!card || size.isEmpty()) {
                    err() << "velloria-content-builder: no template " << category.catName << ' '
                          << n << " to draw" << Qt::endl;
                    ok = false;
                    continue;
                }
                const QByteArray png = compactPng(thumbnail(*card, size));
                QStringList paths{
                    addresses.makeThumbnailUrl(parent.categoryName, category.catTitle, n),
                    addresses.makeThumbnailUrl(parent.categoryName, category.catName, n)};
                paths.removeDuplicates();
                for (const QString &path : paths)
                    ok = tree.write(path, png) && ok;
            }
        }
    }
    return ok;
}

bool writeBackgrounds(TreeWriter &tree)
{
    const AssetAddresses addresses{QString()};
    const QSize size = CanvasRenderer::imageSize(Card().canvasSize, BackgroundScale);
    bool ok = true;
    for (int n = 1; n <= BackgroundArt::GradientCount; ++n)
        ok = tree.write(addresses.makeGradientBackgroundUrl(n),
                        compactPng(BackgroundArt::gradient(n, size)))
             && ok;
    for (int n = 1; n <= BackgroundArt::GeneralCount; ++n)
        ok = tree.write(addresses.makeGeneralBackgroundUrl(n),
                        compactPng(BackgroundArt::general(n, size)))
             && ok;
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() != 1) {
        err() << "usage: velloria-content-builder OUTDIR" << Qt::endl;
        return 2;
    }
    const std::optional<QByteArray> json = Resources::data(QStringLiteral("Categories"),
                                                           QStringLiteral("json"));
    const Result<CategoryModal> catalog = CatalogDecoder::decode(json.value_or(QByteArray()));
    if (!catalog) {
        err() << "velloria-content-builder: the shipped catalog does not decode: "
              << catalog.error().message << Qt::endl;
        return 1;
    }
    TreeWriter tree(arguments.first());
    const bool thumbnails = writeThumbnails(tree, *catalog);
    const bool backgrounds = writeBackgrounds(tree);
    return thumbnails && backgrounds && tree.writeManifest() ? 0 : 1;
}
