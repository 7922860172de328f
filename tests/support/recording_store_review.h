#pragma once

#include "platform/services/store_review.h"

namespace velloria::test {

// Counts the requests for the rating prompt.
class RecordingStoreReview : public StoreReview {
public:
    void requestReview(QWidget *) override { ++m_requests; }
    int requests() const { return m_requests; }

private:
    int m_requests = 0;
};

} // namespace velloria::test
