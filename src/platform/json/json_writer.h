#pragma once

#include <QByteArray>
#include <QStringView>

namespace velloria {

// Writes compact JSON text with object members in the order they are written; QJsonObject would
// sort them. Numbers keep their kind: integers print as integers and a double always shows a
// point or an exponent, so reading the text back gives the same kinds.
class JsonWriter {
public:
    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    void key(QStringView key);

    void writeNull();
    void writeBool(bool value);
    void writeInteger(qint64 value);
    // False, writing nothing, for infinities and NaN: JSON has no such numbers.
    bool writeDouble(double value);
    void writeString(QStringView value);

    const QByteArray &text() const { return m_text; }

private:
    void separate();

    QByteArray m_text;
    bool m_needsComma = false;
};

} // namespace velloria
