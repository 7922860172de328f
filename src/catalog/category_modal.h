#pragma once

#include "platform/json/json_any.h"

#include <QList>
#include <QString>

#include <optional>

namespace velloria {

// The catalog's records: the root, its groups of categories, and the categories of templates.
// Plain values; templates of a category are numbered 1 to count.

struct Category {
    QString catName;
    QString catTitle;
    std::optional<bool> isNew;
    qint64 count = 0;
    QList<JSONAny> order;

    bool operator==(const Category &) const = default;
};

struct ParentCategory {
    QString categoryName;
    QString categoryTitle;
    qint64 thumbnailHeight = 0;
    qint64 thumbnailWidth = 0;
    QList<Category> categories;

    bool operator==(const ParentCategory &) const = default;
};

struct CategoryModal {
    QList<ParentCategory> parentCategories;

    bool operator==(const CategoryModal &) const = default;
};

} // namespace velloria
