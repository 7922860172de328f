/*
 * Builds the settings screen as a scrolling column of rows above a footer, and runs a row's action
 * when it is tapped. Each time the screen is about to appear, rebuildRows refills the row models
 * and queues reloadData. reloadData takes one cell per row from a list of cells that only grows,
 * fills each cell from its model, and hides any cells beyond the current row count. A tapped cell
 * looks up its own position in that list and passes it to didSelectRow, which calls that row
 * model's callback. The Support action first asks the mail service whether mail can be sent, and a
 * flag lets only one such check run at a time.
 */
#include "settings_vc.h"

#include "platform/screens/navigation_controller.h"
#include "platform/services/alert_presenter.h"
#include "platform/services/share_sheet.h"
#include "platform/services/store_review.h"
#include "settings/screens/settings_table_view_cell.h"
#include "settings/store_page.h"
#include "settings/support_mail.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace velloria {

namespace {

// The list's background, which shows in the gaps between the rows.
const QColor TableColor(0xe5, 0xe5, 0xea);

// Makes the widget fill its own background with the Window role, so the given colour shows instead
// of what lies beneath it.
void fillBackground(QWidget *widget, const QColor &color)
{
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
}

} // namespace

SettingsVC::SettingsVC(SettingsServices services, QWidget *parent)
    : Screen(parent),
      m_services(std::move(services)),
      m_tableView(new QScrollArea(this)),
      m_rowsLayout(new QVBoxLayout),
      m_footerLbl(new QLabel)
{
    navigationItem()->setTitle(tr("Settings"));

    // Rows are inserted at the top of m_rowsLayout, then the footer, then a stretch that keeps the
    // rows at the top when the list is shorter than the view.
    auto *content = new QWidget;
    fillBackground(content, TableColor);
    content->setLayout(m_rowsLayout);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);

    auto *footer = new QWidget(content);
    footer->setFixedHeight(FooterHeight);
    // The footer takes the screen's window colour rather than the list colour, so the grey shows
    // only between rows.
    fillBackground(footer, palette().color(QPalette::Window));
    auto *footerLayout = new QVBoxLayout(footer);
    footerLayout->setContentsMargins(16, 0, 16, 0);
    footerLayout->addWidget(m_footerLbl);
    QFont footerFont = m_footerLbl->font();
    footerFont.setPixelSize(11);
    m_footerLbl->setFont(footerFont);
    m_footerLbl->setAlignment(Qt::AlignCenter);
    m_footerLbl->setWordWrap(true);
    QPalette grey = m_footerLbl->palette();
    grey.setColor(QPalette::WindowText, Qt::gray);
    m_footerLbl->setPalette(grey);
    m_rowsLayout->addWidget(footer);
    m_rowsLayout->addStretch(1);

    // A resizable widget follows the viewport's size, so the rows span the list's width.
    m_tableView->setWidget(content);
    m_tableView->setWidgetResizable(true);
    m_tableView->setFrameShape(QFrame::NoFrame);
    // The rows are the Tab stops; the list around them only scrolls to show the focused one.
    m_tableView->setFocusPolicy(Qt::NoFocus);
    m_tableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fillBackground(this, Qt::white);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tableView);
}

SettingsVC::~SettingsVC() = default;

void SettingsVC::viewDidLoad()
{
    // Keeps the navigation bar shown on this screen; a screen with no navigation controller has no
    // bar to show.
    if (NavigationController *navigation = navigationController())
        navigation->setNavigationBarHidden(false, false);
}

void SettingsVC::viewWillAppear(bool animated)
{
    // The base class runs first. The rows are then rebuilt on every appearance, not only the
    // first.
    Screen::viewWillAppear(animated);
    rebuildRows();
}

void SettingsVC::rebuildRows()
{
    // Each action holds the screen weakly: a row kept past the screen does nothing.
    const QPointer<SettingsVC> self(this);
    // Turns a member function into a row callback. For example, action(&SettingsVC::rateApp) gives
    // a closure that calls rateApp only while the screen still exists.
    const auto action = [self](void (SettingsVC::*run)()) {
        return [self, run] {
            if (self)
                (self.data()->*run)();
        };
    };
    // The models are replaced, not added to, so repeated appearances keep three rows instead of
    // growing the list.
    m_settingsModal.clear();
    const auto row = [](const QString &title, const QString &imageName,
                        std::function<void()> callback) {
        return SettingCellModal{.title = title,
                                .imageName = imageName,
                                .selectionCallBack = std::move(callback)};
    };
    // The image names stay untranslated, so the icons are found in any language; only the titles
    // go through tr.
    m_settingsModal.append(
        row(tr("Rate us"), QStringLiteral("Rate us"), action(&SettingsVC::rateApp)));
    m_settingsModal.append(
        row(tr("Support"), QStringLiteral("Support"), action(&SettingsVC::sendSupportMail)));
    m_settingsModal.append(
        row(tr("Share App"), QStringLiteral("Share App"), action(&SettingsVC::shareApp)));
    // The cells are refreshed on a later pass of the event loop. Until then, each cell keeps its
    // own copy of its earlier model.
    QMetaObject::invokeMethod(this, &SettingsVC::reloadData, Qt::QueuedConnection);
}

int SettingsVC::heightForRow(int row) const
{
    Q_UNUSED(row)
    return RowHeight;
}

SettingsTableViewCell *SettingsVC::dequeueReusableCell(int row)
{
    // Cells are reused by position and never deleted. A row past the existing cells gets a new
    // cell, so m_cells only grows.
    if (row < m_cells.size())
        return m_cells[row];
    auto *cell = new SettingsTableViewCell(m_tableView->widget());
    // The row index is looked up at tap time, from the cell's current position in m_cells, rather
    // than captured when the cell is made.
    connect(cell, &SettingsTableViewCell::tapped, this, [this, cell] {
        didSelectRow(int(m_cells.indexOf(cell)));
    });
    // Rows go above the footer and the stretch below it.
    m_rowsLayout->insertWidget(int(m_cells.size()), cell);
    m_cells.append(cell);
    return cell;
}

void SettingsVC::willDisplay(SettingsTableViewCell &cell)
{
    // Only the vertical edges are inset. 0.5 off the top and the bottom of a 70-point row leaves
    // 69 points drawn, and two neighbouring rows leave a 1-point gap in the list colour.
    cell.setMaskInsets(0, RowMaskInset);
}

void SettingsVC::reloadData()
{
    // m_shownRows counts the live cells; visibleCell returns null for cells that are kept but
    // hidden.
    m_shownRows = numberOfRows();
    for (int row = 0; row < m_shownRows; ++row) {
        SettingsTableViewCell *cell = dequeueReusableCell(row);
        cell->setViewModal(m_settingsModal[row]);
        cell->setFixedHeight(heightForRow(row));
        willDisplay(*cell);
        cell->show();
    }
    // Cells left over from a longer earlier list are hidden rather than removed, so
    // dequeueReusableCell can hand them out again.
    for (qsizetype row = m_shownRows; row < m_cells.size(); ++row)
        m_cells[row]->hide();
}

SettingsTableViewCell *SettingsVC::visibleCell(int row) const
{
    return row >= 0 && row < m_shownRows ? m_cells[row] : nullptr;
}

void SettingsVC::didSelectRow(int row)
{
    // The index is checked against the models. An index of -1, from a cell not found in m_cells,
    // therefore does nothing.
    if (row < 0 || row >= numberOfRows())
        return;
    // A row without a callback does nothing when tapped.
    if (const auto &callback = m_settingsModal[row].selectionCallBack)
        callback();
}

void SettingsVC::rateApp()
{
    m_services.storeReview.requestReview(this);
}

void SettingsVC::sendSupportMail()
{
    // A second tap while the desktop is still asked would open a second message.
    if (m_checkingMail)
        return;
    // The flag is set before the check starts, and it is cleared when the answer arrives, whether
    // or not mail can be sent.
    m_checkingMail = true;
    // The screen is held weakly in both callbacks, so an answer that arrives after the screen is
    // gone is dropped.
    const QPointer<SettingsVC> self(this);
    m_services.mailComposer.checkCanSendMail([self](bool canSendMail) {
        if (!self)
            return;
        self->m_checkingMail = false;
        if (!canSendMail) {
            self->showEmailNotSetup();
            return;
        }
        // The message is built when the answer arrives, from the bundle and support address held
        // in the screen's services at that moment.
        const MailMessage message =
            SupportMail::message(self->m_services.bundle, self->m_services.supportEmail);
        self->m_services.mailComposer.compose(self, message, [self](MailComposeResult result) {
            if (self)
                self->mailComposeDidFinish(result);
        });
    });
}

void SettingsVC::mailComposeDidFinish(MailComposeResult result)
{
    // The mail program has the message and the person finishes it there; when it could not be
    // given the message, mail is not set up as far as this screen can tell.
    if (result == MailComposeResult::Failed)
        showEmailNotSetup();
}

void SettingsVC::showEmailNotSetup()
{
    m_services.alerts.present(this, Alert{tr("Email not setup"), tr("Setup your email first"),
                                          {AlertAction{tr("Ok")}}});
}

void SettingsVC::shareApp()
{
    // An empty or malformed store setting gives no address, and then no share sheet is shown.
    if (const std::optional<QUrl> page = StorePage::address(m_services.storeUrl))
        m_services.shareSheet.present(this, ShareItem::link(*page));
}

} // namespace velloria
