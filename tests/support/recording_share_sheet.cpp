/*
 * Records every presented sheet; m_open is the newest one's position counted from 1, or 0 when
 * none is open.
 */
#include "recording_share_sheet.h"

namespace velloria::test {

void RecordingShareSheet::present(QWidget *over, const ShareItem &item, Completion completion)
{
    m_presented.append({item, over, std::move(completion)});
    m_open = int(m_presented.size());
}

bool RecordingShareSheet::finish(bool completed)
{
    if (m_open == 0)
        return false;
    Completion completion = std::exchange(m_presented[m_open - 1].completion, Completion());
    // A second finish() then returns false, though earlier sheets stay listed.
    m_open = 0;
    if (completion)
        completion(completed);
    return true;
}

} // namespace velloria::test
