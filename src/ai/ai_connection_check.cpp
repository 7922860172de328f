/*
 * Checks an AI set-up in two steps: a fresh configuration client fetches and activates the
 * configuration document, then a chat client streams its answer to one fixed instruction, and each
 * step writes its own sentence into the report. The chat step runs whether or not the
 * configuration was read. Each callback compares the client it captured with the current member,
 * so a later run, which replaces the clients, silences the callbacks of the run before. The report
 * reaches `done` from a queued call, after both clients have been released.
 */
#include "ai_connection_check.h"

#include "ai/ai_service_settings.h"
#include "ai/remote_config_manager.h"
#include "platform/remote/chat_completion_client.h"
#include "platform/remote/remote_config_client.h"

namespace velloria {

namespace {

// A check should not keep a person waiting as long as an answer may.
constexpr int CheckStallMs = 20000;
// Longest stretch of the answer quoted in the report: an 80-character answer shows its first 60
// characters and an ellipsis.
constexpr qsizetype MaxQuotedChars = 60;

// An unset configuration value reads "none", so the sentence never shows an empty slot.
QString named(const QString &value)
{
    return value.isEmpty() ? QStringLiteral("none") : value;
}

} // namespace

AiConnectionCheck::AiConnectionCheck(HttpClient &http, QObject *parent)
    : QObject(parent), m_http(http)
{
}

AiConnectionCheck::~AiConnectionCheck() = default;

void AiConnectionCheck::run(const QString &configUrl, const QString &chatServiceUrl,
                            const QString &serviceKey,
                            std::function<void(const AiConnectionReport &)> done)
{
    // Dropping the chat client first ends any stream still running from an earlier run; replacing
    // m_config makes that run's pending configuration callbacks see another pointer and return.
    m_chat.reset();
    m_config = std::make_unique<RemoteConfigClient>(m_http, configUrl);
    m_config->setConfigSettings(RemoteConfigSettings{0});
    // An empty chat setting falls back to the /v1 beside the configuration address, as the saved
    // settings would.
    m_chatServiceUrl = AiServiceSettings::chatServiceUrlFor(chatServiceUrl, configUrl);
    m_serviceKey = serviceKey;
    m_report = {};
    m_done = std::move(done);
    RemoteConfigClient *config = m_config.get();
    config->fetch(0, [this, config](RemoteConfigFetchStatus status, std::optional<Error> error) {
        // Guard for an abandoned run: m_config now belongs to a newer run, or was already reset
        // after the report.
        if (config != m_config.get())
            return;
        if (status != RemoteConfigFetchStatus::Success) {
            m_report.config = tr("Configuration: not read. %1")
                                  .arg(error ? error->message : tr("Unknown error"));
            // A failed fetch still goes on to the chat check, so the report always carries both
            // sentences.
            return checkChat();
        }
        // The activation's result is ignored: once the document was fetched, the configuration
        // counts as read.
        config->activate([this, config](bool, std::optional<Error>) {
            if (config != m_config.get())
                return;
            m_report.configOk = true;
            m_report.config =
                tr("Configuration: read. Text service: %1; generation: %2; max_tokens: %3.")
                    .arg(named(config->stringValue(QStringLiteral("chatApi"))),
                         named(config->stringValue(QStringLiteral("aiInvitationApi"))))
                    .arg(RemoteConfigManager::parseMaxTokens(
                        config->stringValue(QStringLiteral("max_tokens"))));
            checkChat();
        });
    });
}

void AiConnectionCheck::checkChat()
{
    // Pieces accumulate here for this run only.
    m_answer.clear();
    m_chat = std::make_unique<ChatCompletionClient>(m_http, m_chatServiceUrl, m_serviceKey, 16);
    m_chat->setStallTimeoutMs(CheckStallMs);
    ChatCompletionClient *chat = m_chat.get();
    // Used both as the stream's end handler and when the request is refused at once, so both ways
    // produce the same sentence.
    const auto finish = [this](const std::optional<Error> &error) {
        if (error) {
            m_report.chat = tr("Chat service: no answer. %1").arg(error->message);
        } else {
            m_report.chatOk = true;
            QString answer = m_answer.simplified();
            if (answer.size() > MaxQuotedChars)
                answer = answer.left(MaxQuotedChars) + QStringLiteral("…");
            m_report.chat = tr("Chat service: answered \"%1\".").arg(answer);
        }
        // The report goes out from a later turn: the clients are released first.
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_chat.reset();
                m_config.reset();
                // std::exchange empties m_done before the call, so the report is handed out at
                // most once.
                if (const auto done = std::exchange(m_done, {}))
                    done(m_report);
            },
            Qt::QueuedConnection);
    };
    // The instruction goes to the service, in English whatever the app's language.
    const std::optional<Error> atOnce = chat->streamReply(
        QStringLiteral("Reply with the single word OK."), ChatCompletionClient::DefaultModel,
        QString(), 0.5,
        {[this](const QString &piece) { m_answer += piece; }, finish});
    // An error returned at once means no stream was started and no end handler will come; finish
    // reports it instead.
    if (atOnce)
        finish(atOnce);
}

} // namespace velloria
