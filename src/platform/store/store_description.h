#pragma once

#include <QString>
#include <QUrl>

namespace velloria {

// Which persistent store a container loaded: its kind and where its file is.
struct StoreDescription {
    QString type;
    QString path;

    QUrl url() const { return QUrl::fromLocalFile(path); }
};

} // namespace velloria
