#pragma once

#include "category_modal.h"
#include "platform/system/result.h"

#include <QByteArray>

namespace velloria {

// Writes a CategoryModal as compact JSON: record fields under their JSON keys in declaration
// order, "isNew" left out when it has no value, free values as JSONAny writes them. Fails, with
// the coding path, only for a double JSON cannot hold.
class CatalogEncoder {
public:
    static Result<QByteArray> encode(const CategoryModal &catalog);
};

} // namespace velloria
