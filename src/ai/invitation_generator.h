#pragma once

#include "ai/invitation_store.h"
#include "ai/text_request.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace velloria {

class HttpClient;

// Makes one invitation picture: posts the description to the generation service (the form
// "prompt=…", as the text request does), reads the answer, fetches the first picture it names
// and keeps it in the store. The outcome says how far it got, so each screen can react in its own
// way, and carries the console lines of the way there for the caller to print.
class InvitationGenerator {
public:
    static constexpr int TimeoutMs = TextRequest::TimeoutMs;
    // An answer names a few addresses; a body far beyond that is refused rather than held.
    static constexpr qint64 MaxAnswerBytes = 1024 * 1024;

    // What the screens tell the person when a picture could not be had for reasons of the
    // service or the network.
    static const char *const CouldNotMake;
    static QString couldNotMakeMessage();

    enum class Failure {
        None,
        NoAddress, // no generation address is set: nothing was sent
        InvalidUrl,
        Transport,
        NotJson,
        NotAnObject,
        NoPicture, // an object without a usable "imgpath"
        Download, // the picture could not be fetched, or was refused
        Saving,
    };

    struct Outcome {
        Failure failure = Failure::None;
        // In the order they happened: "Invalid URL", "Error: …", the answer's addresses, …
        QStringList consoleLines;
        // The stored picture, on success.
        QString path;

        // Prints the console lines to the AI log.
        void log() const;
    };
    using Done = std::function<void(const Outcome &)>;

    InvitationGenerator(HttpClient &http, InvitationStore store);

    // `done` runs once, later, and only while `context` lives; the generator must live as long
    // as the context.
    void generate(const std::optional<QString> &apiUrl, const QString &prompt, QObject *context,
                  Done done);

private:
    void download(const QString &address, QObject *context, Outcome outcome, Done done);

    HttpClient &m_http;
    InvitationStore m_store;
};

} // namespace velloria
