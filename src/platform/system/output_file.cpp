#include "output_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace velloria {

OutputFile::OutputFile(const QString &path) : m_path(path) {}

OutputFile::~OutputFile() = default;

std::optional<Error> OutputFile::open()
{
    // Renaming over a device or a FIFO would replace it (as root, /dev/null itself); such a
    // target is what the person asked to write into, so it is written in place.
    const QFileInfo target(m_path);
    const bool direct = target.exists() && !target.isFile();
    if (direct) {
        auto file = std::make_unique<QFile>(m_path);
        // Unbuffered, so a failing write reports its own error rather than a later flush.
        if (!file->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            m_file = std::move(file);
            return failure();
        }
        m_file = std::move(file);
        return std::nullopt;
    }
    m_file = std::make_unique<QSaveFile>(m_path);
    if (!m_file->open(QIODevice::WriteOnly))
        return failure();
    return std::nullopt;
}

std::optional<Error> OutputFile::write(const QByteArray &bytes)
{
    if (!m_file || !m_file->isOpen())
        return Error{QStringLiteral("%1: not open for writing").arg(m_path)};
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 n = m_file->write(bytes.constData() + written, bytes.size() - written);
        if (n <= 0)
            return failure();
        written += n;
    }
    return std::nullopt;
}

std::optional<Error> OutputFile::commit()
{
    if (!m_file || !m_file->isOpen())
        return Error{QStringLiteral("%1: not open for writing").arg(m_path)};
    if (auto *saveFile = dynamic_cast<QSaveFile *>(m_file.get())) {
        if (!saveFile->commit())
            return failure();
        return std::nullopt;
    }
    if (!m_file->flush())
        return failure();
    m_file->close();
    return m_file->error() == QFileDevice::NoError ? std::nullopt : std::optional(failure());
}

std::optional<Error> OutputFile::save(const QString &path, const QByteArray &bytes)
{
    OutputFile file(path);
    if (std::optional<Error> error = file.open())
        return error;
    if (std::optional<Error> error = file.write(bytes))
        return error;
    return file.commit();
}

Error OutputFile::failure() const
{
    return Error{m_file ? m_file->errorString() : QStringLiteral("cannot write %1").arg(m_path)};
}

} // namespace velloria
