#pragma once

#include <QString>
#include <QStringList>

namespace velloria {

// The catalog's titles as a person reads them. The catalog keeps them in English, as keys (the
// thumbnails' addresses are made of them); where one is shown it is translated in the context
// "Catalog". The table of every shipped title is written by tools/make_templates.py, so lupdate
// finds them all.
class CatalogTitles {
public:
    static QString shown(const QString &title);
    // Every category and parent-category title of the shipped catalog, in English.
    static QStringList sourceTexts();
};

} // namespace velloria
