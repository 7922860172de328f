/*
 * Shows all countdowns as a list of cards, or a picture and a message when there are none, with a
 * round add button floating at the bottom right. reload runs each time the screen appears and each
 * time the add/edit screen reports back through getAllCounters. It fetches every record, turns
 * each into a CounterRow with its days left counted from the clock's local day, and replaces the
 * model's rows. Clicking a card or pressing Enter on it opens AddCountdown in edit mode with that
 * record; the add button opens it empty.
 */
#include "home_vc.h"

#include "countdown/countdown_log.h"
#include "countdown/countdown_store.h"
#include "countdown/screens/add_countdown.h"
#include "countdown/screens/counter_cell.h"
#include "countdown/screens/counter_list_model.h"
#include "platform/screens/enter_activation.h"
#include "platform/screens/focus_ring.h"
#include "platform/screens/navigation_controller.h"
#include "platform/screens/navigation_item.h"
#include "platform/screens/storyboard.h"
#include "platform/system/clock.h"
#include "platform/system/resources.h"

#include <QLabel>
#include <QListView>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace velloria {

namespace {

// Side of the empty-state picture, in logical pixels.
constexpr int EmptyPictureSide = 150;

// Where a date text without a day is reported: once per reload, never once per painted row.
void reportInvalidDateFormat()
{
    QMessageLogger("Velloria/HomeVC", 115, Q_FUNC_INFO, lcCountdown().categoryName())
        .critical("Velloria/HomeVC:115: Invalid date format");
}

} // namespace

// The model and the cell delegate have this screen as their parent, so they are deleted along with
// it.
HomeVC::HomeVC(ContextProvider context, const Clock &clock, QWidget *parent)
    : Screen(parent),
      m_context(std::move(context)),
      m_clock(clock),
      m_format(QLocale()),
      m_noCountdownFoundLbl(new QLabel(this)),
      m_noImageFound(new QLabel(this)),
      m_addCounterBtn(new QPushButton(this)),
      m_collectionView(new QListView(this)),
      m_model(new CounterListModel(this)),
      m_cell(new CounterCell(this))
{
    navigationItem()->setTitle(tr("Countdowns"));

    m_noImageFound->setAlignment(Qt::AlignCenter);
    m_noCountdownFoundLbl->setText(
        tr("No countdowns yet.\nTap + to count down to your next celebration."));
    m_noCountdownFoundLbl->setAlignment(Qt::AlignCenter);
    m_noCountdownFoundLbl->setWordWrap(true);
    m_noCountdownFoundLbl->setStyleSheet(QStringLiteral("color: #6c6c70; font-size: 15px;"));

    // One CounterCell paints every row; with uniform sizes the view takes all row heights from the
    // first row, which matches the fixed row height.
    m_collectionView->setModel(m_model);
    m_collectionView->setItemDelegate(m_cell);
    m_collectionView->setObjectName(CounterCell::ReuseIdentifier);
    m_collectionView->setUniformItemSizes(true);
    m_collectionView->setFrameShape(QFrame::NoFrame);
    // With no selection, a click only opens the editor and leaves no row highlighted.
    m_collectionView->setSelectionMode(QAbstractItemView::NoSelection);
    m_collectionView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_collectionView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_collectionView->viewport()->setAutoFillBackground(false);
    m_collectionView->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    // One scroll step moves half a row, 35 pixels.
    m_collectionView->verticalScrollBar()->setSingleStep(CounterCell::RowHeight / 2);

    m_addCounterBtn->setText(QStringLiteral("+"));
    m_addCounterBtn->setToolTip(tr("Add a countdown"));
    m_addCounterBtn->setAccessibleName(tr("Add Countdown"));
    // The button is not placed in the layout; resizeEvent positions it, so it overlaps the list.
    m_addCounterBtn->setFixedSize(50, 50);
    m_addCounterBtn->setCursor(Qt::PointingHandCursor);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 6, 0, 0);
    layout->addWidget(m_collectionView, 1);
    auto *empty = new QVBoxLayout;
    empty->setContentsMargins(32, 0, 32, 0);
    empty->addStretch(1);
    empty->addWidget(m_noImageFound);
    empty->addSpacing(16);
    empty->addWidget(m_noCountdownFoundLbl);
    empty->addStretch(2);
    // The empty-state block sits under the list. When reload hides the list, the block takes the
    // space, and its 1-to-2 stretches place it about a third of the way down.
    layout->addLayout(empty);

    connect(m_addCounterBtn, &QPushButton::clicked, this, &HomeVC::addCounterBtnPressed);
    connect(m_collectionView, &QListView::clicked, this,
            [this](const QModelIndex &index) { itemSelected(index.row()); });
    // Up and Down move through the countdowns, Enter opens the current one's editor.
    FocusRing::markPaintsOwnRing(m_collectionView);
    // Enter goes to the same handler as a click, so both open the editor for the current row.
    activateOnEnter(m_collectionView,
                    [this](const QModelIndex &index) { itemSelected(index.row()); });
}

void HomeVC::viewDidLoad()
{
    // Drawn here rather than at construction: the list is built at start-up for a tab that may
    // never be opened.
    const qreal ratio = devicePixelRatioF();
    // The image is requested at the device pixel ratio and marked with it. At a ratio of 2 it is
    // 300×300 pixels shown at 150×150, so it stays sharp.
    QPixmap picture = QPixmap::fromImage(Resources::image(
        QStringLiteral("icons/no_countdowns"), QSize(EmptyPictureSide, EmptyPictureSide) * ratio));
    picture.setDevicePixelRatio(ratio);
    m_noImageFound->setPixmap(picture);

    // The round add button floats over the list's bottom right corner.
    m_addCounterBtn->setStyleSheet(QStringLiteral(
        "QPushButton { background: #5b4cd6; color: white; border: none; border-radius: 25px;"
        " font-size: 28px; font-weight: 600; padding-bottom: 3px; }"
        "QPushButton:pressed { background: #4a3db8; }"));
    if (auto *navigation = navigationController())
        navigation->setNavigationBarHidden(false, false);
}

void HomeVC::viewWillAppear(bool animated)
{
    // Reloading here means the list also shows changes made while another screen was on top.
    Screen::viewWillAppear(animated);
    reload();
}

void HomeVC::getAllCounters()
{
    reload();
}

void HomeVC::reload()
{
    QList<MyEntity> records;
    // Without a context provider the store is given a null context.
    const Result<QList<MyEntity>> fetched = CountdownStore(m_context ? m_context() : nullptr).fetchAll();
    // On a failed fetch the list is emptied, but the empty-state widgets keep whatever visibility
    // they had.
    if (!fetched) {
        qCWarning(lcCountdown).noquote() << QStringLiteral("Fetch error: ") + fetched.error().message;
    } else {
        records = fetched.value();
        // Rows are shown in the reverse of the store's fetch order.
        std::reverse(records.begin(), records.end());
        const bool empty = records.isEmpty();
        m_noCountdownFoundLbl->setVisible(empty);
        m_noImageFound->setVisible(empty);
        m_collectionView->setVisible(!empty);
    }

    const CountdownDateFormat &format = m_format;
    // The day is the local one of the instant, whatever zone the clock reports it in.
    const std::optional<QDate> today =
        format.parse(format.format(m_clock.now().toLocalTime().date()));
    bool invalid = !today;
    QList<CounterRow> rows;
    rows.reserve(records.size());
    for (const MyEntity &record : std::as_const(records)) {
        CounterRow row{record, record.name().value_or(QString()), record.date().value_or(QString()),
                       std::nullopt};
        // A record with no date attribute simply gets no count; only date text that fails to parse
        // counts as invalid.
        if (const std::optional<QString> date = record.date()) {
            const std::optional<QDate> day = format.parse(*date);
            if (day && today)
                row.daysLeft = CountdownDateFormat::daysLeft(*today, *day);
            else
                invalid = true;
        }
        rows.append(std::move(row));
    }
    // Reported at most once, however many rows are invalid.
    if (invalid)
        reportInvalidDateFormat();
    m_model->setRows(std::move(rows));
    // Raised again after the reset so the floating button stays above the list.
    m_addCounterBtn->raise();
}

void HomeVC::resizeEvent(QResizeEvent *event)
{
    Screen::resizeEvent(event);
    // Example: at 400×600, the 50-pixel button goes to (330, 530), 20 pixels in from the right and
    // bottom edges.
    m_addCounterBtn->move(width() - m_addCounterBtn->width() - 20,
                          height() - m_addCounterBtn->height() - 20);
    m_addCounterBtn->raise();
}

void HomeVC::addCounterBtnPressed()
{
    presentAddCountdown(std::nullopt);
}

void HomeVC::itemSelected(int row)
{
    // Guards against negative or stale rows, such as an index from before a reload.
    if (row < 0 || row >= m_model->rowCount())
        return;
    presentAddCountdown(m_model->rows().at(row).record);
}

void HomeVC::presentAddCountdown(const std::optional<MyEntity> &record)
{
    // Instantiation can fail or produce another type. In that case whatever was made is deleted
    // and nothing is presented.
    const Storyboard *board = storyboard();
    Screen *screen = board ? board->instantiate(QStringLiteral("AddCountdown")) : nullptr;
    auto *add = qobject_cast<AddCountdown *>(screen);
    if (!add) {
        qCWarning(lcCountdown, "The add/edit screen cannot be opened from here.");
        delete screen;
        return;
    }
    // The record and the edit flag are set before the screen is presented. With no record, it
    // opens in add mode.
    if (record) {
        add->setCounterData(*record);
        add->setIsEdit(true);
    }
    // This screen is the GetAllContersDelegate; setDelegate keeps a guarded pointer to it, so the
    // add screen can ask for a reload.
    add->setDelegate(this);
    present(add, PresentationStyle::FullScreen, true);
}

} // namespace velloria
