// Any bytes as the generation service's answer: the decoder tells them apart without crashing, and
// the addresses of an answer with pictures come back the same when written out and read again.
#include "ai/generation_answer.h"
#include "platform/json/json_writer.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace velloria;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const GenerationAnswer answer = GenerationAnswer::decode(bytes);
    if (answer.kind != GenerationAnswer::Kind::Pictures)
        return 0;
    if (answer.imgpath.isEmpty())
        std::abort();
    JsonWriter json;
    json.beginObject();
    json.key(u"imgpath");
    json.beginArray();
    for (const QString &address : answer.imgpath)
        json.writeString(address);
    json.endArray();
    json.endObject();
    const GenerationAnswer again = GenerationAnswer::decode(json.text());
    if (again.kind != GenerationAnswer::Kind::Pictures || again.imgpath != answer.imgpath)
        std::abort();
    return 0;
}
