#pragma once

#include "category_modal.h"

#include <QList>
#include <QString>

namespace velloria {

// Reads the catalog the app ships as the resource "Categories" ("json"). Every failure gives an
// empty catalog: a missing resource and a catalog that does not decode say nothing, a file that
// exists but cannot be read prints its error on the console.
class CatalogLoader {
public:
    static QList<ParentCategory> load();
    // The same for a catalog at path; an empty path stands for a missing resource.
    static QList<ParentCategory> loadFile(const QString &path);
};

} // namespace velloria
