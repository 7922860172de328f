#pragma once

#include "category_modal.h"
#include "platform/system/result.h"

#include <QByteArrayView>

namespace velloria {

// Decodes catalog bytes into a CategoryModal, all or nothing: invalid JSON, a missing required key
// or a value of the wrong type anywhere fails the whole catalog, with the coding path of the
// failing value ("parentCategories[0].categories[2].isNew: Expected a boolean but found an
// integer"). Keys the records do not name are ignored. Integer fields take only integer literals.
class CatalogDecoder {
public:
    static Result<CategoryModal> decode(QByteArrayView json);
};

} // namespace velloria
