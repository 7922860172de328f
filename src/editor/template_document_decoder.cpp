/*
 * Decodes a parsed JSON value into the templatedoc record tree and reports the first type mismatch
 * together with its coding path. decodeRecord checks for an object and hands a Fields view of it
 * to the decodeFields overload for that record. Each overload reads its members in a chain of &&
 * that stops at the first failure, and nested records and lists recurse through decodeRecord and
 * decodeList with the path extended by key or index. A shared Failure carries the first error up.
 * Tolerant lists decode against their own Failure, so a bad one is left absent and optionally
 * reported in droppedLists. Members the overloads do not ask for are ignored.
 */
#include "template_document_decoder.h"

#include "platform/json/coding_path.h"
#include "platform/json/json_parser.h"
#include "platform/json/json_value.h"

namespace velloria {

using namespace templatedoc;

namespace {

// The first error of the document and, when the caller asks for them, the faults that only made
// a tolerant list absent: the loader drops such a list without a word, a validator names it.
struct Failure {
    // Set by the reader that fails; since every failing reader returns false at once, it holds the
    // first error met in reading order.
    std::optional<Error> error;
    // Not owned; null when the caller did not ask, and tolerant-list faults are then discarded.
    QList<Error> *dropped = nullptr;
};

// Records nest, so Fields and every overload are declared up front, letting decodeRecord,
// decodeList and Fields call one another.
class Fields;

bool decodeFields(const Fields &f, Rect &out);
bool decodeFields(const Fields &f, Color &out);
bool decodeFields(const Fields &f, FontDescription &out);
bool decodeFields(const Fields &f, ImageViewAutoresizingMask &out);
bool decodeFields(const Fields &f, ViewAutoresizingMask &out);
bool decodeFields(const Fields &f, ViewLayoutGuide &out);
bool decodeFields(const Fields &f, FreeformSimulatedSizeMetrics &out);
bool decodeFields(const Fields &f, Point &out);
bool decodeFields(const Fields &f, ImageView &out);
bool decodeFields(const Fields &f, Label &out);
bool decodeFields(const Fields &f, Subviews &out);
bool decodeFields(const Fields &f, View &out);
bool decodeFields(const Fields &f, Placeholder &out);
bool decodeFields(const Fields &f, Objects &out);
bool decodeFields(const Fields &f, Image &out);
bool decodeFields(const Fields &f, templatedoc::Resources &out);
bool decodeFields(const Fields &f, Array1 &out);
bool decodeFields(const Fields &f, CustomFonts &out);
bool decodeFields(const Fields &f, Device &out);
bool decodeFields(const Fields &f, Deployment &out);
bool decodeFields(const Fields &f, PlugIn &out);
bool decodeFields(const Fields &f, Capability &out);
bool decodeFields(const Fields &f, Dependencies &out);
bool decodeFields(const Fields &f, Document &out);
bool decodeFields(const Fields &f, LogoClass &out);

// Declared ahead because decodeList and Fields use it before its definition below.
template <typename Record>
bool decodeRecord(const JsonValue &value, const CodingPath &path, Record &out, Failure &failure);

template <typename Record>
bool decodeList(const JsonValue &value, const CodingPath &path, QList<Record> &out,
                Failure &failure)
{
    // A non-array, such as a lone object, is an error here; only tolerantList accepts one object
    // as a list.
    if (value.kind() != JsonValue::Kind::Array) {
        failure.error = path.typeMismatch(u"an array", value);
        return false;
    }
    const JsonValue::Array &elements = value.toArray();
    out.reserve(qsizetype(elements.size()));
    for (std::size_t i = 0; i < elements.size(); ++i) {
        Record record;
        // Each element's path adds its index, so an error names the element's position; the first
        // failing element ends the list, and the partly filled out is left as it stands.
        if (!decodeRecord(elements[i], CodingPath(path, qsizetype(i)), record, failure))
            return false;
        out.append(std::move(record));
    }
    return true;
}

// The members of one object of the document. Each reader stores the first error in the shared
// failure and returns false, so a record reads as one chain of &&. Fields start absent.
class Fields {
public:
    // Holds references only: the object, path and failure must outlive the Fields, which holds
    // because each decodeRecord uses it within one expression.
    Fields(const JsonValue &object, const CodingPath &path, Failure &failure)
        : m_object(object), m_path(path), m_failure(failure)
    {
    }

    bool text(const char *key, Text &out) const
    {
        const QLatin1StringView name(key);
        const JsonValue *value = present(name);
        // An absent or null member leaves out untouched and counts as success; a number or boolean
        // where text is expected fails, e.g. "_x": 10 instead of "_x": "10".
        if (!value)
            return true;
        if (value->kind() != JsonValue::Kind::String) {
            m_failure.error = CodingPath(m_path, name).typeMismatch(u"a string", *value);
            return false;
        }
        out = value->toString();
        return true;
    }

    template <typename Record>
    bool record(const char *key, std::optional<Record> &out) const
    {
        const QLatin1StringView name(key);
        const JsonValue *value = present(name);
        if (!value)
            return true;
        // emplace() makes the record present before decoding, so a failed record stays present but
        // partly filled; the failure still stops the document.
        return decodeRecord(*value, CodingPath(m_path, name), out.emplace(), m_failure);
    }

    template <typename Record>
    bool strictList(const char *key, std::optional<QList<Record>> &out) const
    {
        const QLatin1StringView name(key);
        const JsonValue *value = present(name);
        if (!value)
            return true;
        // Unlike a tolerant list, a fault in a strict list fails the whole document.
        return decodeList(*value, CodingPath(m_path, name), out.emplace(), m_failure);
    }

    // One record makes a list of one; otherwise an array of records; a fault in either leaves
    // the list absent and is not an error of the document.
    template <typename Record>
    bool tolerantList(const char *key, std::optional<QList<Record>> &out) const
    {
        const QLatin1StringView name(key);
        const JsonValue *value = present(name);
        if (!value)
            return true;
        const CodingPath path(m_path, name);
        // A separate Failure keeps the list's fault out of the document's error while sharing the
        // dropped sink, so tolerant lists nested inside report into the same sink.
        Failure ignored{std::nullopt, m_failure.dropped};
        // An object is decoded as one record, e.g. a lone label becomes a list of one.
        if (value->kind() == JsonValue::Kind::Object) {
            Record single;
            if (decodeRecord(*value, path, single, ignored))
                out = QList<Record>{std::move(single)};
        } else {
            QList<Record> list;
            if (decodeList(*value, path, list, ignored))
                out = std::move(list);
        }
        // Only the first fault inside this list is added here, after any faults that tolerant
        // lists nested within it have already added.
        if (ignored.error && m_failure.dropped)
            m_failure.dropped->append(*ignored.error);
        // Always succeeds, so a bad tolerant list never stops the members read after it.
        return true;
    }

private:
    // The member's value, or nullptr when it is absent or null.
    const JsonValue *present(QLatin1StringView name) const
    {
        const JsonValue *value = m_object.find(name);
        // A JSON null counts as absent, so "rect": null decodes like no rect at all.
        return value && !value->isNull() ? value : nullptr;
    }

    const JsonValue &m_object;
    const CodingPath &m_path;
    Failure &m_failure;
};

template <typename Record>
bool decodeRecord(const JsonValue &value, const CodingPath &path, Record &out, Failure &failure)
{
    // Every record must be a JSON object; anything else is a type mismatch at its path.
    if (value.kind() != JsonValue::Kind::Object) {
        failure.error = path.typeMismatch(u"an object", value);
        return false;
    }
    return decodeFields(Fields(value, path, failure), out);
}

bool decodeFields(const Fields &f, Rect &out)
{
    // Attribute members carry a leading underscore, while nested records and lists use bare keys.
    return f.text("_key", out.key) && f.text("_x", out.x) && f.text("_y", out.y)
           && f.text("_width", out.width) && f.text("_height", out.height);
}

bool decodeFields(const Fields &f, Color &out)
{
    return f.text("_key", out.key) && f.text("_red", out.red) && f.text("_green", out.green)
           && f.text("_blue", out.blue) && f.text("_alpha", out.alpha)
           && f.text("_colorSpace", out.colorSpace)
           && f.text("_customColorSpace", out.customColorSpace);
}

bool decodeFields(const Fields &f, FontDescription &out)
{
    return f.text("_key", out.key) && f.text("_name", out.name) && f.text("_family", out.family)
           && f.text("_pointSize", out.pointSize);
}

bool decodeFields(const Fields &f, ImageViewAutoresizingMask &out)
{
    return f.text("_key", out.key) && f.text("_flexibleMaxX", out.flexibleMaxX)
           && f.text("_flexibleMaxY", out.flexibleMaxY);
}

bool decodeFields(const Fields &f, ViewAutoresizingMask &out)
{
    return f.text("_key", out.key) && f.text("_widthSizable", out.widthSizable)
           && f.text("_heightSizable", out.heightSizable);
}

bool decodeFields(const Fields &f, ViewLayoutGuide &out)
{
    return f.text("_key", out.key) && f.text("_id", out.id);
}

bool decodeFields(const Fields &f, FreeformSimulatedSizeMetrics &out)
{
    return f.text("_key", out.key);
}

bool decodeFields(const Fields &f, Point &out)
{
    return f.text("_key", out.key) && f.text("_x", out.x) && f.text("_y", out.y);
}

bool decodeFields(const Fields &f, ImageView &out)
{
    // The reading order decides which error is reported when several members are wrong.
    return f.record("rect", out.rect) && f.record("autoresizingMask", out.autoresizingMask)
           && f.text("_clipsSubviews", out.clipsSubviews)
           && f.text("_userInteractionEnabled", out.userInteractionEnabled)
           && f.text("_contentMode", out.contentMode)
           && f.text("_horizontalHuggingPriority", out.horizontalHuggingPriority)
           && f.text("_verticalHuggingPriority", out.verticalHuggingPriority)
           && f.text("_fixedFrame", out.fixedFrame) && f.text("_image", out.image)
           && f.text("_translatesAutoresizingMaskIntoConstraints",
                     out.translatesAutoresizingMaskIntoConstraints)
           && f.text("_id", out.id);
}

bool decodeFields(const Fields &f, Label &out)
{
    return f.record("rect", out.rect) && f.record("autoresizingMask", out.autoresizingMask)
           && f.record("fontDescription", out.fontDescription) && f.record("color", out.color)
           && f.record("nil", out.labelNil) && f.text("_opaque", out.opaque)
           && f.text("_userInteractionEnabled", out.userInteractionEnabled)
           && f.text("_contentMode", out.contentMode)
           && f.text("_horizontalHuggingPriority", out.horizontalHuggingPriority)
           && f.text("_verticalHuggingPriority", out.verticalHuggingPriority)
           && f.text("_fixedFrame", out.fixedFrame) && f.text("_text", out.text)
           && f.text("_textAlignment", out.textAlignment)
           && f.text("_lineBreakMode", out.lineBreakMode)
           && f.text("_baselineAdjustment", out.baselineAdjustment)
           && f.text("_adjustsFontSizeToFit", out.adjustsFontSizeToFit)
           && f.text("_translatesAutoresizingMaskIntoConstraints",
                     out.translatesAutoresizingMaskIntoConstraints)
           && f.text("_id", out.id);
}

bool decodeFields(const Fields &f, Subviews &out)
{
    // Both lists are tolerant, so a malformed label list loses only the labels, not the view.
    return f.tolerantList("imageView", out.imageView) && f.tolerantList("label", out.label);
}

bool decodeFields(const Fields &f, View &out)
{
    return f.record("rect", out.rect) && f.record("autoresizingMask", out.autoresizingMask)
           && f.record("subviews", out.subviews) && f.record("viewLayoutGuide", out.viewLayoutGuide)
           && f.record("color", out.color)
           && f.record("freeformSimulatedSizeMetrics", out.freeformSimulatedSizeMetrics)
           && f.record("point", out.point) && f.text("_contentMode", out.contentMode)
           && f.text("_id", out.id) && f.text("_userLabel", out.userLabel);
}

bool decodeFields(const Fields &f, Placeholder &out)
{
    return f.text("_placeholderIdentifier", out.placeholderIdentifier) && f.text("_id", out.id)
           && f.text("_userLabel", out.userLabel) && f.text("_customClass", out.customClass);
}

bool decodeFields(const Fields &f, Objects &out)
{
    // A faulty placeholder list fails the whole document, although build reads only the view.
    return f.strictList("placeholder", out.placeholder) && f.record("view", out.view);
}

bool decodeFields(const Fields &f, Image &out)
{
    return f.text("_name", out.name) && f.text("_width", out.width)
           && f.text("_height", out.height);
}

bool decodeFields(const Fields &f, templatedoc::Resources &out)
{
    return f.tolerantList("image", out.image);
}

bool decodeFields(const Fields &f, Array1 &out)
{
    // string is read from a bare key, unlike the underscore attribute _key.
    return f.text("string", out.string) && f.text("_key", out.key);
}

bool decodeFields(const Fields &f, CustomFonts &out)
{
    return f.tolerantList("array", out.array) && f.text("_key", out.key);
}

bool decodeFields(const Fields &f, Device &out)
{
    return f.text("_id", out.id) && f.text("_orientation", out.orientation)
           && f.text("_appearance", out.appearance);
}

bool decodeFields(const Fields &f, Deployment &out)
{
    return f.text("_identifier", out.identifier);
}

bool decodeFields(const Fields &f, PlugIn &out)
{
    return f.text("_identifier", out.identifier) && f.text("_version", out.version);
}

bool decodeFields(const Fields &f, Capability &out)
{
    return f.text("_name", out.name) && f.text("_minToolsVersion", out.minToolsVersion);
}

bool decodeFields(const Fields &f, Dependencies &out)
{
    // capability is strict: a malformed capability list fails the document even though nothing in
    // build reads it.
    return f.record("deployment", out.deployment) && f.record("plugIn", out.plugIn)
           && f.strictList("capability", out.capability);
}

bool decodeFields(const Fields &f, Document &out)
{
    return f.record("device", out.device) && f.record("dependencies", out.dependencies)
           && f.record("customFonts", out.customFonts) && f.record("objects", out.objects)
           && f.record("resources", out.resources) && f.text("_type", out.type)
           && f.text("_version", out.version) && f.text("_toolsVersion", out.toolsVersion)
           && f.text("_targetRuntime", out.targetRuntime)
           && f.text("_propertyAccessControl", out.propertyAccessControl)
           && f.text("_useAutolayout", out.useAutolayout)
           && f.text("_useTraitCollections", out.useTraitCollections)
           && f.text("_useSafeAreas", out.useSafeAreas)
           && f.text("_colorMatched", out.colorMatched);
}

bool decodeFields(const Fields &f, LogoClass &out)
{
    return f.record("document", out.document);
}

} // namespace

Result<LogoClass> TemplateDocumentDecoder::decode(QByteArrayView json, QList<Error> *droppedLists)
{
    // A parse error is returned before any decoding starts.
    const Result<JsonValue> document = JsonParser::parse(json);
    if (!document)
        return document.error();
    // droppedLists, when given, is appended to rather than cleared, and it gathers tolerant-list
    // faults even when the decode later fails.
    Failure failure{std::nullopt, droppedLists};
    LogoClass root;
    // Decoding starts from an empty root path. Every path that returns false sets failure.error
    // first, so it holds a value when dereferenced below.
    if (decodeRecord(*document, CodingPath(), root, failure))
        return root;
    return *failure.error;
}

} // namespace velloria
