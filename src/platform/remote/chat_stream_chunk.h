#pragma once

#include "platform/system/result.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace velloria {

// The data of one event of a streamed chat completion (OpenAI-compatible): the piece of text it
// adds, whether it ends the answer, or the error the service reports in the stream.
struct ChatStreamChunk {
    QString content;
    bool finished = false;
    std::optional<QString> error;

    // "[DONE]" is not a chunk: the caller looks for it first.
    static Result<ChatStreamChunk> decode(QByteArrayView data);
    // The message of an error answer ({"error": {"message": …}}, {"error": "…"}), or a short,
    // one-line excerpt of a body that is not one; empty for an empty body.
    static QString errorMessage(QByteArrayView body);
};

} // namespace velloria
