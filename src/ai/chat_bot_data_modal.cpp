#include "chat_bot_data_modal.h"

#include <QCoreApplication>
#include <QUuid>

namespace velloria {

QString ChatBotDataModal::newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

ChatBotDataModal ChatBotDataModal::question(const QString &text)
{
    return {newId(), text, Question, std::nullopt, {}};
}

ChatBotDataModal ChatBotDataModal::answer(const QString &questionId)
{
    return {newId(), waitText(), Answer, questionId, {}};
}

QString ChatBotDataModal::waitText()
{
    return QCoreApplication::translate("ChatBotDataModal", "Wait please...");
}

} // namespace velloria
