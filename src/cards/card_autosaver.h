#pragma once

#include "cards/card_document.h"

#include <QObject>
#include <QString>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace velloria {

// Writes kept cards on a thread of its own, so that encoding pictures and writing files never
// holds up the screen. A document queued while an older one of the same card still waits takes
// its place: only the newest state of a card is worth writing. Pictures already encoded are not
// encoded again.
class CardAutosaver : public QObject {
    Q_OBJECT
public:
    explicit CardAutosaver(QString folder, QObject *parent = nullptr);
    // Writes what is still queued, then stops.
    ~CardAutosaver() override;

    QString folder() const { return m_folder; }
    // Queues the document for writing; returns at once.
    void save(CardDocument document);
    // Blocks until every document queued so far is written (or has failed).
    void flush();

signals:
    // Sent from the writing thread; receivers in other threads get them queued.
    void saved(const QString &id);
    void failed(const QString &id, const QString &message);

private:
    void run();

    const QString m_folder;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<CardDocument> m_queue;
    bool m_writing = false;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace velloria
