// Written by tools/make_templates.py from tools/templates/catalog.toml; edit the catalog
// and run the tool again.
#include "catalog/catalog_titles.h"

#include <QCoreApplication>

namespace velloria {

QStringList CatalogTitles::sourceTexts()
{
    // QT_TRANSLATE_NOOP only marks each English title for lupdate in the context "Catalog" and
    // leaves the pointer unchanged; translation happens later, when CatalogTitles::shown looks the
    // English text up.
    static const char *const titles[] = {
        QT_TRANSLATE_NOOP("Catalog", "Invitations"),
        QT_TRANSLATE_NOOP("Catalog", "Birthday"),
        QT_TRANSLATE_NOOP("Catalog", "Wedding"),
        QT_TRANSLATE_NOOP("Catalog", "Baby Shower"),
        QT_TRANSLATE_NOOP("Catalog", "Save the Date"),
        QT_TRANSLATE_NOOP("Catalog", "Graduation"),
        QT_TRANSLATE_NOOP("Catalog", "Pool Party"),
        QT_TRANSLATE_NOOP("Catalog", "Holiday Party"),
        QT_TRANSLATE_NOOP("Catalog", "Anniversary"),
        QT_TRANSLATE_NOOP("Catalog", "Engagement"),
        QT_TRANSLATE_NOOP("Catalog", "Kids' Party"),
        QT_TRANSLATE_NOOP("Catalog", "Halloween"),
        QT_TRANSLATE_NOOP("Catalog", "Dinner Party"),
        QT_TRANSLATE_NOOP("Catalog", "New Year's Eve"),
        QT_TRANSLATE_NOOP("Catalog", "Retirement"),
        QT_TRANSLATE_NOOP("Catalog", "Housewarming"),
    };
    QStringList texts;
    // Each entry is read as UTF-8, and the list keeps the table's order, so titles written with
    // non-ASCII characters keep them.
    for (const char *title : titles)
        texts.append(QString::fromUtf8(title));
    return texts;
}

} // namespace velloria
