#pragma once

class QWidget;

namespace velloria {

// The store's rating prompt. A request is only a wish: the service decides whether the prompt
// is shown now, so callers ask whenever the person has just had a good moment, and tell it of
// each success that makes such a moment.
class StoreReview {
public:
    virtual ~StoreReview() = default;
    virtual void requestReview(QWidget *over) = 0;
    // The person asked to rate the app (the settings row "Rate us"): the prompt is always shown.
    virtual void requestReviewExplicitly(QWidget *over) = 0;
    // A save or share was completed.
    virtual void noteSuccess() = 0;
};

} // namespace velloria
