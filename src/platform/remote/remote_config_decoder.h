#pragma once

#include "platform/system/result.h"

#include <QByteArrayView>
#include <QHash>
#include <QString>

namespace velloria {

// Reads the configuration service's answer: one JSON object whose values are texts. Numbers and
// booleans are taken in their text form, so a hand-written "max_tokens": 1500 still reads;
// members of any other kind (null, arrays, objects) are skipped, as a key the service does not
// hold. A repeated key counts with its last value.
class RemoteConfigDecoder {
public:
    static Result<QHash<QString, QString>> decode(QByteArrayView json);
};

} // namespace velloria
