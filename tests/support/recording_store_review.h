#pragma once

#include "platform/services/store_review.h"

namespace velloria::test {

// Counts the requests for the rating prompt and the successes it is told of.
class RecordingStoreReview : public StoreReview {
public:
    void requestReview(QWidget *) override { ++m_requests; }
    void requestReviewExplicitly(QWidget *) override { ++m_explicitRequests; }
    void noteSuccess() override { ++m_successes; }
    int requests() const { return m_requests; }
    int explicitRequests() const { return m_explicitRequests; }
    int successes() const { return m_successes; }

private:
    int m_requests = 0;
    int m_explicitRequests = 0;
    int m_successes = 0;
};

} // namespace velloria::test
