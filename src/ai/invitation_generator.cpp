/*
 * Turns a description into a stored picture in two network steps: generate posts the form request
 * and sorts the answer, download fetches the first named address, checks and decodes the picture
 * and hands its bytes to the store. One Outcome travels through both steps, gathering console
 * lines in order. Failures found before a request is sent go through finishLater, so `done` never
 * runs inside the call that started the work.
 */
#include "invitation_generator.h"

#include "ai/ai_log.h"
#include "ai/generation_answer.h"
#include "ai/invitation_picture.h"
#include "ai/text_request.h"
#include "platform/json/json_writer.h"
#include "platform/net/http_client.h"

#include <QCoreApplication>
#include <QStringDecoder>
#include <QUrl>

namespace velloria {

// The text is only marked for translation here and stored untranslated; couldNotMakeMessage
// translates it when asked.
const char *const InvitationGenerator::CouldNotMake =
    QT_TRANSLATE_NOOP("InvitationGenerator", "The picture could not be made. Please try again.");

namespace {

// Queued on the context's thread, so the caller sees `done` only after generate has returned; if
// the context is destroyed first, the queued call is dropped.
void finishLater(QObject *context, InvitationGenerator::Done done,
                 InvitationGenerator::Outcome outcome)
{
    QMetaObject::invokeMethod(
        context, [done = std::move(done), outcome = std::move(outcome)] { done(outcome); },
        Qt::QueuedConnection);
}

// Returns the outcome with the failure set and the line appended after the lines gathered so far.
InvitationGenerator::Outcome failed(InvitationGenerator::Outcome outcome,
                                    InvitationGenerator::Failure failure, const QString &line)
{
    outcome.failure = failure;
    outcome.consoleLines.append(line);
    return outcome;
}

// Writes the addresses as a JSON array, the console line printed for a usable answer.
QString addressList(const QStringList &addresses)
{
    JsonWriter json;
    json.beginArray();
    for (const QString &address : addresses)
        json.writeString(address);
    json.endArray();
    return QString::fromUtf8(json.text());
}

// Invalid UTF-8 in the body does not stop the line from being logged; the decoder replaces those
// bytes.
QString bodyText(const QByteArray &body)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    return decoder.decode(body);
}

} // namespace

void InvitationGenerator::Outcome::log() const
{
    for (const QString &line : consoleLines)
        qCInfo(lcAi).noquote() << line;
}

QString InvitationGenerator::couldNotMakeMessage()
{
    return QCoreApplication::translate("InvitationGenerator", CouldNotMake);
}

InvitationGenerator::InvitationGenerator(HttpClient &http, InvitationStore store)
    : m_http(http), m_store(std::move(store))
{
}

void InvitationGenerator::generate(const std::optional<QString> &apiUrl, const QString &prompt,
                                   QObject *context, Done done)
{
    // Nothing was sent, so NoAddress carries no console line.
    if (!apiUrl)
        return finishLater(context, std::move(done), Outcome{Failure::NoAddress, {}, {}});
    Result<HttpRequest> request = TextRequest::formRequest(*apiUrl, prompt);
    if (!request)
        return finishLater(context, std::move(done),
                           failed({}, Failure::InvalidUrl, request.error().message));
    // Caps the answer at MaxAnswerBytes; a larger body fails the request and comes back as
    // Transport.
    request.value().maxBytes = MaxAnswerBytes;
    m_http.send(*request, context, [this, context, done = std::move(done)](
                                      Result<HttpResponse> response) {
        if (!response)
            return done(failed({}, Failure::Transport,
                               QStringLiteral("Error: ") + response.error().message));
        // The status is not judged: a service's error comes as an object without "imgpath".
        const GenerationAnswer answer = GenerationAnswer::decode(response->body);
        switch (answer.kind) {
        case GenerationAnswer::Kind::NotJson:
            return done(failed({}, Failure::NotJson,
                               QStringLiteral("Error decoding JSON: ") + answer.error));
        case GenerationAnswer::Kind::NotAnObject:
            return done(failed({}, Failure::NotAnObject,
                               QStringLiteral("Error: Invalid response data")));
        case GenerationAnswer::Kind::NoPicture:
            // The whole body is logged, so a service's own error text reaches the console.
            return done(failed({}, Failure::NoPicture, bodyText(response->body)));
        case GenerationAnswer::Kind::Pictures:
            break;
        }
        Outcome outcome;
        // The addresses are logged before the download, so they stay the first line whatever
        // happens next.
        outcome.consoleLines.append(addressList(answer.imgpath));
        // Only the first address is fetched; the others appear in the log only.
        download(answer.imgpath.first(), context, std::move(outcome), std::move(done));
    });
}

void InvitationGenerator::download(const QString &address, QObject *context, Outcome outcome,
                                   Done done)
{
    const auto refused = [](Outcome outcome, const QString &why) {
        return failed(std::move(outcome), Failure::Download,
                      QStringLiteral("Error downloading the picture: ") + why);
    };
    // Anything but https, or http to this computer, is refused here before any request goes out.
    const Result<QUrl> url = InvitationPicture::address(address);
    if (!url)
        return finishLater(context, std::move(done),
                           refused(std::move(outcome), url.error().message));
    HttpRequest request;
    request.url = *url;
    request.timeoutMs = TimeoutMs;
    request.maxBytes = InvitationPicture::MaxBytes;
    // Judged before it is followed: a refused address must not even see the request.
    request.checkRedirect = [](const QUrl &target) {
        return InvitationPicture::checkAddress(target);
    };
    m_http.send(request, context, [this, refused, outcome = std::move(outcome),
                                   done = std::move(done)](Result<HttpResponse> response) {
        if (!response)
            return done(refused(outcome, response.error().message));
        // A non-2xx answer is a Download failure with the status described.
        if (!response->isSuccess())
            return done(refused(outcome, response->statusError().message));
        // Format and size are checked before anything is stored; the decoded image itself is
        // dropped.
        if (const Result<QImage> picture = InvitationPicture::decode(response->body); !picture)
            return done(refused(outcome, picture.error().message));
        // The bytes are stored as they arrived, not re-encoded from the decoded image.
        const Result<QString> stored = m_store.store(response->body);
        if (!stored)
            return done(failed(outcome, Failure::Saving,
                               QStringLiteral("Error saving video: ") + stored.error().message));
        Outcome success = outcome;
        success.path = *stored;
        done(success);
    });
}

} // namespace velloria
