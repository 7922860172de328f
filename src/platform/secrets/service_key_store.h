#pragma once

#include "platform/system/result.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace velloria {

// Where the service key is kept: the desktop's secret store, or, where no secret service runs, a
// file only its owner can read (mode 0600) in the app's config folder. VELLORIA_SERVICE_KEY
// overrides both, for scripts. The key is never written to a log or a message.
class ServiceKeyStore : public QObject {
    Q_OBJECT
public:
    enum class Backend { SecretService, FileOnly };
    enum class Place { Environment, SecretService, File, Nowhere };

    static constexpr const char *EnvironmentVariable = "VELLORIA_SERVICE_KEY";
    // A key file is one short line; a larger file is not one.
    static constexpr qint64 MaxFileBytes = 4096;

    // FileOnly leaves the desktop's secret store alone (tests, and machines without one).
    ServiceKeyStore(const QString &fallbackFile, Backend backend = Backend::SecretService,
                    QObject *parent = nullptr);

    // Any non-empty key of visible ASCII characters (no spaces, no line breaks) is accepted.
    static std::optional<Error> validate(const QString &key);

    // The key in force and where it came from; the empty text from Nowhere. `done` runs later,
    // only while `context` lives.
    void read(QObject *context, std::function<void(Result<QString> key, Place place)> done);
    // Stores the key (an empty key removes it), in the secret store when one runs, else in the
    // file; says where. The file is removed once the secret store holds the key.
    void write(const QString &key, QObject *context,
               std::function<void(std::optional<Error> error, Place place)> done);

    static QString placeName(Place place);

private:
    Result<QString> readFile() const;
    std::optional<Error> writeFile(const QString &key) const;
    std::optional<Error> removeFile() const;

    QString m_fallbackFile;
    Backend m_backend;
};

} // namespace velloria
