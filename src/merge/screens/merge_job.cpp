/*
 * Runs a write function once on its own QThread and reports back on the job's thread. The progress
 * callback stores counts in atomics, posts at most one queued progressed() at a time, and returns
 * false after cancel(), which only sets a flag. When the thread ends, the stored outcome moves
 * into the result and finished() is emitted.
 */
#include "merge_job.h"

#include <QThread>

namespace velloria {

MergeJob::MergeJob(Write write, QObject *parent) : QObject(parent), m_write(std::move(write)) {}

MergeJob::~MergeJob()
{
    if (!m_thread)
        return;
    cancel();
    // Waiting keeps the thread's lambda, which captures this, from outliving the job.
    m_thread->wait();
}

bool MergeJob::isRunning() const
{
    return m_thread && !m_result;
}

void MergeJob::start()
{
    if (m_thread)
        return;
    m_thread = QThread::create([this] {
        m_outcome = m_write([this](qsizetype done, qsizetype total) {
            reportProgress(done, total);
            return !m_cancelled.load();
        });
    });
    m_thread->setParent(this);
    // The thread's finished() is emitted on the thread itself; delivered here, queued, once the
    // outcome is written.
    connect(m_thread, &QThread::finished, this, [this] {
        m_result = std::move(m_outcome);
        if (!m_result)
            m_result = Result<MergeWriter::Outcome>(Error{tr("The cards were not written.")});
        emit finished();
    });
    m_thread->start();
}

void MergeJob::cancel()
{
    m_cancelled.store(true);
}

void MergeJob::reportProgress(qsizetype done, qsizetype total)
{
    m_done.store(done);
    m_total.store(total);
    if (m_reportQueued.exchange(true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_reportQueued.store(false);
            emit progressed(m_done.load(), m_total.load());
        },
        Qt::QueuedConnection);
}

} // namespace velloria
