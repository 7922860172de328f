#pragma once

namespace velloria {

struct Card;

// What the export screen hands the screen registered as "GuestListVC" before pushing it: the card
// merged with a guest list. The guest-list screen implements it, so export never includes it.
class CardMerger {
public:
    virtual ~CardMerger() = default;
    virtual void setMergeCard(const Card &card) = 0;
};

} // namespace velloria
