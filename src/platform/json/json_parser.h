#pragma once

#include "json_value.h"
#include "platform/system/result.h"

#include <QByteArrayView>

namespace velloria {

// A strict JSON reader (RFC 8259) that keeps integers apart from doubles, which QJsonDocument does
// not ("3.0" and "1e2" come back from it as integers). Invalid UTF-8, unpaired surrogate escapes,
// control characters in strings and nesting deeper than MaxDepth are rejected; a leading UTF-8
// byte order mark is skipped.
class JsonParser {
public:
    static constexpr int MaxDepth = 512;

    // The error's path is the root; its description says what is wrong and at which byte offset.
    static Result<JsonValue> parse(QByteArrayView json);

private:
    explicit JsonParser(QByteArrayView json);

    bool parseValue(JsonValue &out, int depth);
    bool parseObject(JsonValue &out, int depth);
    bool parseArray(JsonValue &out, int depth);
    bool parseString(QString &out);
    bool parseEscape(QString &out);
    bool parseMultiByte(QString &out);
    bool parseHex4(char16_t &out);
    bool parseNumber(JsonValue &out);
    bool parseLiteral(std::string_view literal, JsonValue value, JsonValue &out);
    void skipWhitespace();
    bool consume(char c);
    bool fail(const char *reason);

    const char *m_begin;
    const char *m_pos;
    const char *m_end;
    const char *m_reason = nullptr;
};

} // namespace velloria
