#pragma once

#include <QString>

#include <optional>

namespace velloria {

// One row of the chat: a question, or the answer to one, which fills in as its pieces arrive.
// Rows are plain values; the chat screen only appends them and changes an answer's message.
struct ChatBotDataModal {
    enum Type { Question = 0, Answer = 1 };

    // A new UUID in its 36-character form, made when the row is added.
    QString id;
    // The question, or the answer as received so far.
    QString message;
    // Always agrees with qID: Answer exactly when qID is present.
    int type = Question;
    // For an answer, the id of the question it answers.
    std::optional<QString> qID;
    // Why the answer stopped short, shown under its bubble; empty while nothing failed.
    QString failure;

    bool isAnswer() const { return qID.has_value(); }

    static ChatBotDataModal question(const QString &text);
    // The answer row before its first piece: "Wait please...".
    static ChatBotDataModal answer(const QString &questionId);

    friend bool operator==(const ChatBotDataModal &, const ChatBotDataModal &) = default;
};

} // namespace velloria
