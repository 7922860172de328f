#pragma once

#include "merge/merge_writer.h"
#include "platform/system/result.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <optional>

class QThread;

namespace velloria {

// One run of the merge writer on a thread of its own, reporting to the thread that started it.
// The writer's own work spreads over the thread pool; it is kept off the pool here so waiting for
// its cards never ties up a pool thread. Destroying a running job cancels it and waits for the
// writer to stop, which leaves no half-written file.
class MergeJob : public QObject {
    Q_OBJECT
public:
    // The write to run, given the progress callback to pass on to the writer.
    using Write =
        std::function<Result<MergeWriter::Outcome>(const MergeWriter::Progress &progress)>;

    explicit MergeJob(Write write, QObject *parent = nullptr);
    ~MergeJob() override;

    void start();
    // The writer stops at its next progress report.
    void cancel();
    bool isCancelled() const { return m_cancelled.load(); }
    bool isRunning() const;
    // Set once finished() has been emitted.
    const std::optional<Result<MergeWriter::Outcome>> &result() const { return m_result; }

signals:
    void progressed(qsizetype done, qsizetype total);
    void finished();

private:
    void reportProgress(qsizetype done, qsizetype total);

    Write m_write;
    QThread *m_thread = nullptr;
    std::atomic<bool> m_cancelled{false};
    // At most one progress report waits in the event queue; newer counts replace it.
    std::atomic<bool> m_reportQueued{false};
    std::atomic<qsizetype> m_done{0};
    std::atomic<qsizetype> m_total{0};
    std::optional<Result<MergeWriter::Outcome>> m_outcome;
    std::optional<Result<MergeWriter::Outcome>> m_result;
};

} // namespace velloria
