/*
 * Reads and writes the JSON null: decoding accepts a null and nothing else, and encoding always
 * writes one.
 */
#include "json_null.h"

#include "json_value.h"
#include "json_writer.h"

namespace velloria {

Result<JSONNull> JSONNull::decode(const JsonValue &value, const CodingPath &path)
{
    if (!value.isNull())
        return path.error(QStringLiteral("Wrong type for JSONNull"));
    return JSONNull{};
}

void JSONNull::encode(JsonWriter &writer) const
{
    writer.writeNull();
}

} // namespace velloria
