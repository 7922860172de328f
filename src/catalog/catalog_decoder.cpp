/*
 * Decodes the catalog JSON by walking the parsed JsonValue tree. Each record type has its own
 * decodeRecord, which runs a chain of Fields readers in key order. The readers share a single
 * optional Error, and the first reader that fails writes to it and stops the chain. Nested arrays
 * call decodeRecord again with a longer CodingPath, so an error names the exact value that failed.
 * decode() then returns either the whole CategoryModal or that one error.
 */
#include "catalog_decoder.h"

#include "platform/json/json_parser.h"
#include "platform/json/json_value.h"

namespace velloria {

namespace {

using Failure = std::optional<Error>;

// These are declared ahead of Fields because Fields::records calls decodeRecord for whichever
// record type it is given, and ParentCategory reaches Category through that same template.
bool decodeRecord(const JsonValue &value, const CodingPath &path, ParentCategory &out,
                  Failure &failure);
bool decodeRecord(const JsonValue &value, const CodingPath &path, Category &out, Failure &failure);

// The members of one catalog object. Each reader stores the first error in the shared failure and
// returns false, so a record reads as one chain of &&.
class Fields {
public:
    // Only references are stored, so the value, the path and the failure slot must outlive this
    // Fields object. Each decodeRecord keeps it on its stack for that reason.
    Fields(const JsonValue &value, const CodingPath &path, Failure &failure)
        : m_value(value), m_path(path), m_failure(failure)
    {
    }

    bool isObject() const
    {
        if (m_value.kind() == JsonValue::Kind::Object)
            return true;
        m_failure = m_path.typeMismatch(u"an object", m_value);
        return false;
    }

    // A missing key records keyNotFound. A key of another kind, such as a number, records a type
    // mismatch. In both cases out is left as it was.
    bool string(QLatin1StringView key, QString &out) const
    {
        const JsonValue *value =
            requiredOfKind(key, CodingPath(m_path, key), JsonValue::Kind::String, u"a string");
        if (value)
            out = value->toString();
        return value != nullptr;
    }

    // Only the Integer kind is accepted, so 3.0 or "3" fails with "Expected a 64-bit integer".
    bool integer(QLatin1StringView key, qint64 &out) const
    {
        const JsonValue *value = requiredOfKind(key, CodingPath(m_path, key),
                                                JsonValue::Kind::Integer, u"a 64-bit integer");
        if (value)
            out = value->toInteger();
        return value != nullptr;
    }

    // Absent and null both give no value; anything but a JSON boolean fails.
    bool optionalBool(QLatin1StringView key, std::optional<bool> &out) const
    {
        const JsonValue *value = m_value.find(key);
        if (!value || value->isNull()) {
            out.reset();
            return true;
        }
        if (value->kind() != JsonValue::Kind::Bool)
            return mismatch(CodingPath(m_path, key), u"a boolean", *value);
        out = value->toBool();
        return true;
    }

    template <typename Record>
    bool records(QLatin1StringView key, QList<Record> &out) const
    {
        const CodingPath path(m_path, key);
        const JsonValue *value = array(key, path);
        if (!value)
            return false;
        const JsonValue::Array &elements = value->toArray();
        // Any previous content is replaced. If an element fails, the partly filled list is left
        // behind, and the caller discards it along with the failed result.
        out.clear();
        out.reserve(qsizetype(elements.size()));
        for (std::size_t i = 0; i < elements.size(); ++i) {
            Record record;
            // Each element gets an indexed path, so the third category of the first parent reports
            // as parentCategories[0].categories[2].
            if (!decodeRecord(elements[i], CodingPath(path, qsizetype(i)), record, m_failure))
                return false;
            out.append(std::move(record));
        }
        return true;
    }

    bool anyValues(QLatin1StringView key, QList<JSONAny> &out) const
    {
        const CodingPath path(m_path, key);
        const JsonValue *value = array(key, path);
        if (!value)
            return false;
        const JsonValue::Array &elements = value->toArray();
        out.clear();
        out.reserve(qsizetype(elements.size()));
        for (std::size_t i = 0; i < elements.size(); ++i) {
            // JSONAny produces its own Error, which is moved into the shared slot so the chain
            // stops like any other reader.
            Result<JSONAny> element = JSONAny::decode(elements[i], CodingPath(path, qsizetype(i)));
            if (!element) {
                m_failure = element.error();
                return false;
            }
            out.append(std::move(element).value());
        }
        return true;
    }

private:
    const JsonValue *required(QLatin1StringView key, const CodingPath &path) const
    {
        const JsonValue *value = m_value.find(key);
        if (!value)
            m_failure = path.keyNotFound();
        return value;
    }

    // The value under key when it is of that kind; otherwise records why and gives null.
    const JsonValue *requiredOfKind(QLatin1StringView key, const CodingPath &path,
                                    JsonValue::Kind kind, QStringView expected) const
    {
        const JsonValue *value = required(key, path);
        // When the key is absent, required() has already recorded keyNotFound, and the value is
        // only checked for kind when it exists.
        if (value && value->kind() != kind) {
            mismatch(path, expected, *value);
            return nullptr;
        }
        return value;
    }

    const JsonValue *array(QLatin1StringView key, const CodingPath &path) const
    {
        return requiredOfKind(key, path, JsonValue::Kind::Array, u"an array");
    }

    bool mismatch(const CodingPath &path, QStringView expected, const JsonValue &found) const
    {
        m_failure = path.typeMismatch(expected, found);
        return false;
    }

    const JsonValue &m_value;
    const CodingPath &m_path;
    Failure &m_failure;
};

bool decodeRecord(const JsonValue &value, const CodingPath &path, Category &out, Failure &failure)
{
    const Fields fields(value, path, failure);
    // The && chain reads keys in this order and reports the first failure. For example, a record
    // missing catName is reported for catName even when catTitle is also wrong.
    return fields.isObject() && fields.string(QLatin1StringView("catName"), out.catName)
           && fields.string(QLatin1StringView("catTitle"), out.catTitle)
           && fields.optionalBool(QLatin1StringView("isNew"), out.isNew)
           && fields.integer(QLatin1StringView("count"), out.count)
           && fields.anyValues(QLatin1StringView("order"), out.order);
}

bool decodeRecord(const JsonValue &value, const CodingPath &path, ParentCategory &out,
                  Failure &failure)
{
    const Fields fields(value, path, failure);
    // The two thumbnail keys really are capitalized in the JSON. Lower-case versions would be
    // reported as missing.
    return fields.isObject() && fields.string(QLatin1StringView("categoryName"), out.categoryName)
           && fields.string(QLatin1StringView("categoryTitle"), out.categoryTitle)
           && fields.integer(QLatin1StringView("ThumbnailHeight"), out.thumbnailHeight)
           && fields.integer(QLatin1StringView("ThumbnailWidth"), out.thumbnailWidth)
           && fields.records(QLatin1StringView("categories"), out.categories);
}

} // namespace

Result<CategoryModal> CatalogDecoder::decode(QByteArrayView json)
{
    // A parse error from JsonParser is returned unchanged, with no coding path added.
    const Result<JsonValue> document = JsonParser::parse(json);
    if (!document)
        return document.error();
    const CodingPath root;
    Failure failure;
    CategoryModal catalog;
    const Fields fields(*document, root, failure);
    if (fields.isObject()
        && fields.records(QLatin1StringView("parentCategories"), catalog.parentCategories))
        return catalog;
    // Every false return in the readers above stores an error first, so failure holds a value
    // here.
    return *failure;
}

} // namespace velloria
