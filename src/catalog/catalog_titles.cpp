/*
 * Translates a catalog title in the "Catalog" context, giving back the English text when no
 * translation is loaded.
 */
#include "catalog_titles.h"

#include <QCoreApplication>

namespace velloria {

QString CatalogTitles::shown(const QString &title)
{
    return QCoreApplication::translate("Catalog", title.toUtf8().constData());
}

} // namespace velloria
