#pragma once

#include <QString>

namespace velloria {

// Where Velloria keeps its files: app data (the object store, user defaults, logs), the documents
// folder, the cache and the person's Pictures. A root given at construction (or VELLORIA_HOME)
// puts all of them under one folder, which tests and benchmarks use to stay out of the home folder.
class Paths {
public:
    explicit Paths(QString root = {});

    static Paths fromEnvironment();

    QString appDataDir() const;
    // The person's own settings and what the app last took from the remote settings.
    QString userDefaultsFile() const;
    QString documentsDir() const;
    QString cacheDir() const;
    QString picturesDir() const;

    // Creates the folder if needed and returns it; empty when it cannot be created.
    static QString ensured(const QString &dir);

private:
    QString m_root;
};

} // namespace velloria
