#pragma once

#include "platform/system/result.h"

#include <QAnyStringView>
#include <QString>

namespace velloria {

class JsonValue;

// Where a decoder or encoder is in a JSON tree ("parentCategories[0].categories[2].isNew"), and the
// errors it reports there. A path is a chain of segments living on the caller's stack, so walking a
// document costs nothing until an error needs the text.
class CodingPath {
public:
    CodingPath() = default;
    // The key's text must outlive this segment.
    CodingPath(const CodingPath &parent, QAnyStringView key) : m_parent(&parent), m_key(key) {}
    CodingPath(const CodingPath &parent, qsizetype index) : m_parent(&parent), m_index(index) {}

    // The empty path of the root reads "(root)", so an error line always has a path.
    QString toString() const;

    // An error here: its message is "<path>: <description>".
    Error error(const QString &description) const;
    // "Expected <expected> but found <what value is>", e.g. "Expected a string but found a number".
    Error typeMismatch(QStringView expected, const JsonValue &found) const;
    Error keyNotFound() const;

private:
    const CodingPath *m_parent = nullptr;
    QAnyStringView m_key;
    qsizetype m_index = -1;
};

} // namespace velloria
