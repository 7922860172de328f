#pragma once

#include <QString>
#include <QStringList>

namespace velloria {

// One kind of record in the object store: its name and its attributes, all of them optional text.
struct EntityDescription {
    QString name;
    QStringList attributes;
};

} // namespace velloria
