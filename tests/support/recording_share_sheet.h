#pragma once

#include "platform/services/share_sheet.h"

#include <QList>
#include <QPointer>
#include <QWidget>

namespace velloria::test {

// Records the share sheets a screen opens instead of showing them; finish() closes the newest
// one the way a person would, having carried out an activity or not.
class RecordingShareSheet : public ShareSheet {
public:
    struct Presented {
        ShareItem item;
        QPointer<QWidget> over;
        Completion completion;
    };

    void present(QWidget *over, const ShareItem &item, Completion completion = {}) override;

    const QList<Presented> &presented() const { return m_presented; }
    // Runs the newest sheet's completion, if it has one; false when no sheet is open.
    bool finish(bool completed);

private:
    QList<Presented> m_presented;
    int m_open = 0;
};

} // namespace velloria::test
