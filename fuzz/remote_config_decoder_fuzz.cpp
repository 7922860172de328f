// Any bytes as the configuration service's answer: a decoded document's values come back the same
// when written out as a JSON object of texts and read again.
#include "platform/json/json_writer.h"
#include "platform/remote/remote_config_decoder.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace velloria;
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const Result<QHash<QString, QString>> values = RemoteConfigDecoder::decode(bytes);
    if (!values)
        return 0;
    JsonWriter json;
    json.beginObject();
    for (auto it = values->cbegin(); it != values->cend(); ++it) {
        json.key(it.key());
        json.writeString(it.value());
    }
    json.endObject();
    const Result<QHash<QString, QString>> again = RemoteConfigDecoder::decode(json.text());
    if (!again || *again != *values)
        std::abort();
    return 0;
}
