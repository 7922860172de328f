/*
 * Loads the bundled catalog by turning the resource name into a path, reading the whole file and
 * decoding it. Any failure leads to an empty list, and only a file error is logged.
 */
#include "catalog_loader.h"

#include "catalog_decoder.h"
#include "platform/system/resources.h"

#include <QFile>
#include <QLoggingCategory>

namespace velloria {

namespace {

Q_LOGGING_CATEGORY(lcCatalog, "velloria.catalog")

} // namespace

QList<ParentCategory> CatalogLoader::load()
{
    return loadFile(Resources::path(QStringLiteral("Categories"), QStringLiteral("json")));
}

QList<ParentCategory> CatalogLoader::loadFile(const QString &path)
{
    if (path.isEmpty())
        return {};
    QFile file(path);
    QByteArray bytes;
    // A failed open also sets file.error(), so the check below covers both open and read failures.
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        qCWarning(lcCatalog).noquote() << QStringLiteral("Error: ") + file.errorString();
        return {};
    }
    Result<CategoryModal> catalog = CatalogDecoder::decode(bytes);
    // A decoding error is dropped without logging, and the result looks the same as an empty
    // catalog.
    if (!catalog)
        return {};
    return std::move(catalog).value().parentCategories;
}

} // namespace velloria
