#pragma once

#include "platform/services/review_prompt_policy.h"
#include "platform/services/store_review.h"

#include <QCoreApplication>
#include <QString>

#include <functional>

namespace velloria {

// The rating prompt as a small dialog asking for one to five stars; a rating opens the store's
// page when there is one. A request shows it only when ReviewPromptPolicy allows; an explicit
// request always does. Starting it notes the first day of use.
class DialogStoreReview : public StoreReview {
    Q_DECLARE_TR_FUNCTIONS(DialogStoreReview)

public:
    using Clock = std::function<QDateTime()>;

    DialogStoreReview(UserDefaults &defaults, QString storeUrl, Clock clock = {});

    void requestReview(QWidget *over) override;
    void requestReviewExplicitly(QWidget *over) override;
    void noteSuccess() override;

private:
    void showPrompt(QWidget *over);

    ReviewPromptPolicy m_policy;
    QString m_storeUrl;
    Clock m_clock;
};

} // namespace velloria
