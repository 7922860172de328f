#pragma once

#include "platform/store/predicate.h"

#include <QString>

#include <optional>

namespace velloria {

// Which records to fetch: every record of one entity, or only those the predicate matches.
struct FetchRequest {
    QString entityName;
    std::optional<Predicate> predicate;
};

} // namespace velloria
