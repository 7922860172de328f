#pragma once

#include "platform/services/review_prompt_limit.h"
#include "platform/services/store_review.h"

#include <QString>

#include <functional>

namespace velloria {

// The rating prompt as a small dialog asking for one to five stars; a rating opens the store's
// page when there is one. It is shown only as often as ReviewPromptLimit allows.
class DialogStoreReview : public StoreReview {
public:
    using Clock = std::function<QDateTime()>;

    DialogStoreReview(UserDefaults &defaults, QString storeUrl, Clock clock = {});

    void requestReview(QWidget *over) override;

private:
    ReviewPromptLimit m_limit;
    QString m_storeUrl;
    Clock m_clock;
};

} // namespace velloria
