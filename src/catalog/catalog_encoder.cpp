/*
 * Writes a CategoryModal to JSON in a single JsonWriter pass, nesting parents, categories and
 * order values in that order. Each level builds a CodingPath for the elements it writes, so the
 * only possible failure, a free value that JSONAny cannot encode, comes back naming its place. The
 * first failure ends the pass, and the partly written text is then thrown away.
 */
#include "catalog_encoder.h"

#include "platform/json/json_writer.h"

namespace velloria {

namespace {

std::optional<Error> encodeCategory(const Category &category, JsonWriter &writer,
                                    const CodingPath &path)
{
    writer.beginObject();
    writer.key(u"catName");
    writer.writeString(category.catName);
    writer.key(u"catTitle");
    writer.writeString(category.catTitle);
    // An unset isNew leaves the key out entirely, which the decoder treats the same as null.
    if (category.isNew) {
        writer.key(u"isNew");
        writer.writeBool(*category.isNew);
    }
    writer.key(u"count");
    writer.writeInteger(category.count);
    writer.key(u"order");
    const CodingPath orderPath(path, u"order");
    writer.beginArray();
    for (qsizetype i = 0; i < category.order.size(); ++i) {
        // The error is returned while the array and object are still open. Callers return it
        // straight away and never read the writer's text.
        if (auto error = category.order[i].encode(writer, CodingPath(orderPath, i)))
            return error;
    }
    writer.endArray();
    writer.endObject();
    return std::nullopt;
}

std::optional<Error> encodeParent(const ParentCategory &parent, JsonWriter &writer,
                                  const CodingPath &path)
{
    writer.beginObject();
    writer.key(u"categoryName");
    writer.writeString(parent.categoryName);
    writer.key(u"categoryTitle");
    writer.writeString(parent.categoryTitle);
    writer.key(u"ThumbnailHeight");
    writer.writeInteger(parent.thumbnailHeight);
    writer.key(u"ThumbnailWidth");
    writer.writeInteger(parent.thumbnailWidth);
    writer.key(u"categories");
    const CodingPath categoriesPath(path, u"categories");
    writer.beginArray();
    for (qsizetype i = 0; i < parent.categories.size(); ++i) {
        const CodingPath categoryPath(categoriesPath, i);
        if (auto error = encodeCategory(parent.categories[i], writer, categoryPath))
            return error;
    }
    writer.endArray();
    writer.endObject();
    return std::nullopt;
}

} // namespace

Result<QByteArray> CatalogEncoder::encode(const CategoryModal &catalog)
{
    JsonWriter writer;
    const CodingPath root;
    // Paths extend from here, for example parentCategories[1].categories[0].order[4].
    const CodingPath parentsPath(root, u"parentCategories");
    writer.beginObject();
    writer.key(u"parentCategories");
    writer.beginArray();
    for (qsizetype i = 0; i < catalog.parentCategories.size(); ++i) {
        if (auto error = encodeParent(catalog.parentCategories[i], writer,
                                      CodingPath(parentsPath, i)))
            return *error;
    }
    writer.endArray();
    writer.endObject();
    // Reaching this line means every value was written, so the arrays and objects are all closed.
    return writer.text();
}

} // namespace velloria
