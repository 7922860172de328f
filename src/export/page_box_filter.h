#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QSizeF>

namespace velloria {

// Passes a PDF through to a target device, setting every page box that the PDF writer rounded up
// to whole points ("/MediaBox [0 0 375 531]" however printed) to the exact size. A box is
// rewritten in place, padded with blanks to the same length, so the byte offsets the writer
// records for its cross-reference table stay valid; the writer prints its boxes with six
// decimals, so an exact size always fits. Bytes are held back only while a box may be cut by the
// end of a write, so the PDF streams through and may arrive in writes of any size.
class PageBoxFilter : public QIODevice {
public:
    // Opens itself for writing; the target must be open and outlive the filter.
    PageBoxFilter(QIODevice *target, const QSizeF &wholePoints, const QSizeF &exact);

    // Hands on what is held back; false when the target refused bytes at any time.
    bool release();
    bool failed() const { return m_failed; }
    // The boxes rewritten so far.
    int boxesSet() const { return m_boxes; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    void forward(qsizetype count);
    void setBox(qsizetype start, qsizetype end);

    QIODevice *m_target;
    QSizeF m_whole;
    QSizeF m_exact;
    QByteArray m_held;
    int m_boxes = 0;
    bool m_failed = false;
};

} // namespace velloria
