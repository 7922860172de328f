/*
 * Runs one writer thread that drains a queue shared under m_mutex. save() replaces or appends a
 * document and wakes the thread. run() writes each document outside the lock through a CardStore
 * and reports the result by signal. flush() waits on m_idle until the queue is empty and m_writing
 * is false, so a document already taken off the queue still counts as pending.
 */
#include "card_autosaver.h"

#include "cards/card_file.h"
#include "cards/card_store.h"

#include <algorithm>

namespace velloria {

CardAutosaver::CardAutosaver(QString folder, QObject *parent)
    : QObject(parent), m_folder(std::move(folder))
{
}

CardAutosaver::~CardAutosaver()
{
    {
        // Setting m_stopping under the lock lets the thread's wait predicate see it; without the
        // lock the wake-up could be missed.
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    // The thread is not joinable when no card was ever saved, since save() is what starts it.
    if (m_thread.joinable())
        m_thread.join();
}

void CardAutosaver::save(CardDocument document)
{
    {
        std::lock_guard lock(m_mutex);
        // The thread starts with the first card kept, not with the app.
        if (!m_thread.joinable())
            m_thread = std::thread([this] { run(); });
        // Only documents still waiting are replaced; one the thread has already taken is written,
        // and this newer one is queued after it.
        const auto queued = std::find_if(m_queue.begin(), m_queue.end(),
                                         [&](const CardDocument &d) { return d.id == document.id; });
        if (queued != m_queue.end())
            *queued = std::move(document);
        else
            m_queue.push_back(std::move(document));
    }
    m_wake.notify_one();
}

void CardAutosaver::flush()
{
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return m_queue.empty() && !m_writing; });
}

void CardAutosaver::run()
{
    // The store and picture cache live on the writing thread only, so EncodedPictures, which is
    // not thread-safe, has a single user.
    CardStore store(m_folder);
    EncodedPictures pictures;
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
        // The queue is empty here only when stopping, and a non-empty queue is drained even after
        // m_stopping is set, so the destructor waits for every queued write.
        if (m_queue.empty())
            return;
        const CardDocument document = std::move(m_queue.front());
        m_queue.pop_front();
        m_writing = true;
        // The lock is released for the slow write, so save() can queue more documents meanwhile.
        lock.unlock();
        const std::optional<Error> error = store.save(document, &pictures);
        if (error)
            emit failed(document.id, error->message);
        else
            emit saved(document.id);
        lock.lock();
        m_writing = false;
        // m_idle is signalled only once nothing waits, which is the condition flush() checks.
        if (m_queue.empty())
            m_idle.notify_all();
    }
}

} // namespace velloria
