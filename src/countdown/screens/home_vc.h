#pragma once

#include "countdown/countdown_date_format.h"
#include "countdown/my_entity.h"
#include "countdown/screens/get_all_conters_delegate.h"
#include "platform/screens/screen.h"

#include <functional>

class QLabel;
class QListView;
class QPushButton;

namespace velloria {

class Clock;
class CounterCell;
class CounterListModel;
class ManagedObjectContext;

// The countdown list: every countdown, newest first, with its days left or a "Today" badge; the
// add button and a tapped row open AddCountdown over the whole window. Refetched each time it is
// about to be shown and whenever AddCountdown reports back.
class HomeVC : public Screen, public GetAllContersDelegate {
    Q_OBJECT
public:
    // The store's main context, taken on first use (the store opens lazily).
    using ContextProvider = std::function<ManagedObjectContext *()>;

    // `clock` must outlive the screen.
    HomeVC(ContextProvider context, const Clock &clock, QWidget *parent = nullptr);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void getAllCounters() override;

    void addCounterBtnPressed();
    void itemSelected(int row);

    QLabel *noCountdownFoundLbl() const { return m_noCountdownFoundLbl; }
    QLabel *noImageFound() const { return m_noImageFound; }
    QPushButton *addCounterBtn() const { return m_addCounterBtn; }
    QListView *collectionView() const { return m_collectionView; }
    CounterListModel *model() const { return m_model; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void reload();
    void presentAddCountdown(const std::optional<MyEntity> &record);

    ContextProvider m_context;
    const Clock &m_clock;
    CountdownDateFormat m_format;

    QLabel *m_noCountdownFoundLbl;
    QLabel *m_noImageFound;
    QPushButton *m_addCounterBtn;
    QListView *m_collectionView;
    CounterListModel *m_model;
    CounterCell *m_cell;
};

} // namespace velloria
