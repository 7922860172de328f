#pragma once

#include "platform/system/result.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <optional>

namespace velloria {

// A filter written as "attr == %@", or several such comparisons joined by AND. Each %@ takes the
// next argument, which must be text (or null, meaning the attribute is absent); arguments stay
// values and never become part of any query text.
class Predicate {
public:
    struct Comparison {
        QString attribute;
        std::optional<QString> value;
    };

    Predicate(QString format, QVariantList arguments = {});

    QString format() const { return m_format; }
    QVariantList arguments() const { return m_arguments; }

    // The comparisons that must all hold, or why the format or its arguments are unusable.
    const Result<QList<Comparison>> &comparisons() const { return m_comparisons; }

private:
    QString m_format;
    QVariantList m_arguments;
    Result<QList<Comparison>> m_comparisons;
};

} // namespace velloria
