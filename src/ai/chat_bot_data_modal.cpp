/*
 * Builds chat rows, each with a fresh id: a question holds the person's text, an answer starts
 * with a translated waiting message and points to its question.
 */
#include "chat_bot_data_modal.h"

#include <QCoreApplication>
#include <QUuid>

namespace velloria {

namespace {

QString newId()
{
    // The UUID without braces is 36 characters, upper-cased.
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

ChatBotDataModal ChatBotDataModal::question(const QString &text)
{
    return {newId(), text, Question, std::nullopt, {}};
}

ChatBotDataModal ChatBotDataModal::answer(const QString &questionId)
{
    return {newId(), QCoreApplication::translate("ChatBotDataModal", "Wait please..."), Answer,
            questionId, {}};
}

} // namespace velloria
