#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace velloria {

class ChatCompletionClient;
class HttpClient;
class RemoteConfigClient;

// What a connection check found: one plain sentence for each service.
struct AiConnectionReport {
    bool configOk = false;
    QString config;
    bool chatOk = false;
    QString chat;
};

// Checks a set-up before it is saved: fetches the configuration document and sends one short
// chat request with the given key, and says plainly what worked and what did not.
class AiConnectionCheck : public QObject {
    Q_OBJECT
public:
    explicit AiConnectionCheck(HttpClient &http, QObject *parent = nullptr);
    ~AiConnectionCheck() override;

    // `chatServiceUrl` empty means the /v1 beside `configUrl`. `done` runs once, later, while
    // this check lives; a new run abandons the one before.
    void run(const QString &configUrl, const QString &chatServiceUrl, const QString &serviceKey,
             std::function<void(const AiConnectionReport &)> done);

private:
    void checkChat();

    HttpClient &m_http;
    std::unique_ptr<RemoteConfigClient> m_config;
    std::unique_ptr<ChatCompletionClient> m_chat;
    QString m_chatServiceUrl;
    QString m_serviceKey;
    QString m_answer;
    AiConnectionReport m_report;
    std::function<void(const AiConnectionReport &)> m_done;
};

} // namespace velloria
