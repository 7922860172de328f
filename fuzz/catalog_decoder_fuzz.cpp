// Any bytes through the catalog decoder; a catalog that decodes must encode, and decoding what was
// written must give the same catalog.
#include "catalog/catalog_decoder.h"
#include "catalog/catalog_encoder.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace velloria;
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const Result<CategoryModal> catalog = CatalogDecoder::decode(bytes);
    if (!catalog)
        return 0;
    const Result<QByteArray> text = CatalogEncoder::encode(*catalog);
    if (!text)
        std::abort();
    const Result<CategoryModal> again = CatalogDecoder::decode(*text);
    if (!again || !(*again == *catalog))
        std::abort();
    return 0;
}
