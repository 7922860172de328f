#pragma once

class QWidget;

namespace velloria {

// The store's rating prompt. A request is only a wish: the service decides whether the prompt
// is shown now, so callers ask whenever the person has just had a good moment.
class StoreReview {
public:
    virtual ~StoreReview() = default;
    virtual void requestReview(QWidget *over) = 0;
};

} // namespace velloria
