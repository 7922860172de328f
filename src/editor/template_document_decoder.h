#pragma once

#include "platform/system/result.h"
#include "template_document.h"

#include <QByteArrayView>
#include <QList>

namespace velloria {

// Decodes a template document, all or nothing except inside the tolerant lists. A key that is
// absent or null leaves its field absent; a leaf takes only a JSON string and a record only a
// JSON object; the strict lists ("capability", "placeholder") take only arrays of records that
// all decode. The tolerant lists ("imageView", "label", "image", "array") take one record or an
// array of records, and any fault inside one only makes that list absent. Errors carry the coding
// path ("document.objects.view.color._red: Expected a string but found an integer").
class TemplateDocumentDecoder {
public:
    // droppedLists, when given, receives the fault that left each tolerant list absent although
    // the document holds it.
    static Result<templatedoc::LogoClass> decode(QByteArrayView json,
                                                 QList<Error> *droppedLists = nullptr);
};

} // namespace velloria
