/*
 * Runs the guest-list screen. A person picks a CSV file, it is read and made into cards off the
 * main thread, one guest's card at a time is previewed, and all guests can be saved as a PDF or as
 * pictures. Background work runs through QtConcurrent and QFutureWatcher objects parented to the
 * screen. Their finished handlers run on the GUI thread and first check that the list they started
 * with, shared through m_cards, is still the current one. m_isReading and m_job keep reads and
 * saves from overlapping. Each change of state ends in updateEnabled, which sets every control's
 * enabled and visible state from those fields.
 */
#include "guest_list_vc.h"

#include "export/canvas_renderer.h"
#include "export/screens/print_choice.h"
#include "merge/guest_list.h"
#include "merge/screens/merge_job.h"
#include "platform/screens/navigation_controller.h"
#include "platform/screens/navigation_item.h"
#include "platform/services/alert_presenter.h"
#include "platform/services/file_chooser.h"
#include "platform/system/paths.h"
#include "platform/system/resources.h"
#include "platform/system/user_defaults.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <climits>

namespace velloria {

namespace {

const QColor PanelColor(0xf2, 0xf2, 0xf7);
const QColor ErrorColor(0xd7, 0x1f, 0x1f);
const QColor CaptionColor(0x6e, 0x6e, 0x73);

void setPixelFont(QWidget *widget, int pixels, bool bold)
{
    QFont font = widget->font();
    // The size is set in pixels rather than points; the widget's other font settings are kept.
    font.setPixelSize(pixels);
    font.setBold(bold);
    widget->setFont(font);
}

void setTextColor(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

QPushButton *actionButton(const QString &title, QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(44);
    setPixelFont(button, 15, true);
    return button;
}

QPushButton *arrowButton(const QString &arrow, QWidget *parent)
{
    auto *button = new QPushButton(arrow, parent);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedSize(44, 36);
    // Reached with Tab, but a click leaves focus where it was.
    button->setFocusPolicy(Qt::TabFocus);
    setPixelFont(button, 22, true);
    return button;
}

QLabel *noticeLabel(QWidget *parent, int pixels, const QColor &color)
{
    auto *label = new QLabel(parent);
    label->setWordWrap(true);
    // Plain text, so a message or a guest's text holding markup characters is shown as written.
    label->setTextFormat(Qt::PlainText);
    setPixelFont(label, pixels, false);
    setTextColor(label, color);
    return label;
}

// How a text that does not fit is named in the notice: the guest's words, shortened.
QString quoted(const QString &text)
{
    // simplified folds line breaks and runs of blanks into single spaces. A longer text keeps
    // MaxTextInNotice - 1 characters plus an ellipsis, so what is inside the quotes is never
    // longer than MaxTextInNotice.
    QString line = text.simplified();
    if (line.size() > GuestListVC::MaxTextInNotice)
        line = line.left(GuestListVC::MaxTextInNotice - 1) + u'…';
    return u'“' + line + u'”';
}

} // namespace

GuestListVC::GuestListVC(GuestListServices services, QWidget *parent)
    : Screen(parent),
      m_services(std::move(services)),
      m_chooseBtn(actionButton(tr("Choose Guest List…"), this)),
      m_errorLbl(noticeLabel(this, 14, ErrorColor)),
      m_guestLbl(new QLabel(this)),
      m_previousBtn(arrowButton(QStringLiteral("‹"), this)),
      m_nextBtn(arrowButton(QStringLiteral("›"), this)),
      m_previewLbl(new QLabel(this)),
      m_overfullLbl(noticeLabel(this, 13, ErrorColor)),
      m_overfullCountLbl(noticeLabel(this, 12, CaptionColor)),
      m_savePdfBtn(actionButton(tr("Save as PDF"), this)),
      m_savePicturesBtn(actionButton(tr("Save as Pictures"), this)),
      m_formatBox(new QComboBox(this)),
      m_progress(new QProgressBar(this)),
      m_cancelBtn(actionButton(tr("Cancel"), this))
{
    // All widgets exist by now, so buildLayout can place them and updateEnabled can set their
    // first state.
    setHidesBottomBarWhenPushed(true);
    buildLayout();
    // Shortcuts, so the keys step through guests whichever of the screen's controls has focus.
    for (const auto &[key, step] : {std::pair{Qt::Key_Left, &GuestListVC::showPrevious},
                                    std::pair{Qt::Key_Right, &GuestListVC::showNext}}) {
        auto *shortcut = new QShortcut(QKeySequence(key), this);
        // The keys act only while focus is inside this screen.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, step);
    }
    connect(m_chooseBtn, &QPushButton::clicked, this, &GuestListVC::chooseGuestList);
    connect(m_previousBtn, &QPushButton::clicked, this, &GuestListVC::showPrevious);
    connect(m_nextBtn, &QPushButton::clicked, this, &GuestListVC::showNext);
    connect(m_savePdfBtn, &QPushButton::clicked, this, &GuestListVC::savePdf);
    connect(m_savePicturesBtn, &QPushButton::clicked, this, &GuestListVC::savePictures);
    connect(m_cancelBtn, &QPushButton::clicked, this, &GuestListVC::cancelSave);
    updateEnabled();
}

GuestListVC::~GuestListVC()
{
    // Stops a running overfull count. The task holds its own shared pointers to the flag and the
    // cards, so it can outlive the screen without touching it.
    if (m_countStop)
        m_countStop->store(true);
}

void GuestListVC::setMergeCard(const Card &card)
{
    m_card = card;
    // Choose stays disabled until a card is set.
    updateEnabled();
}

void GuestListVC::buildLayout()
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);

    m_guestLbl->setAlignment(Qt::AlignCenter);
    setPixelFont(m_guestLbl, 17, true);
    auto *stepper = new QHBoxLayout;
    stepper->addWidget(m_previousBtn);
    stepper->addWidget(m_guestLbl, 1);
    stepper->addWidget(m_nextBtn);

    m_previewLbl->setAlignment(Qt::AlignCenter);
    m_previewLbl->setMinimumSize(120, 160);
    // Ignored, so a large pixmap cannot make the label, and with it the window, grow;
    // renderPreview scales the card to the room the layout gives.
    m_previewLbl->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    m_previewLbl->setAutoFillBackground(true);
    QPalette previewPalette = m_previewLbl->palette();
    previewPalette.setColor(QPalette::Window, PanelColor);
    m_previewLbl->setPalette(previewPalette);

    // Each item stores its FormatType as int data, which pictureFormat reads back.
    m_formatBox->addItem(formatName(FormatType::PNG), int(FormatType::PNG));
    m_formatBox->addItem(formatName(FormatType::JPG), int(FormatType::JPG));
    m_formatBox->setMinimumHeight(44);
    m_formatBox->setToolTip(tr("Picture format"));
    m_formatBox->setAccessibleName(m_formatBox->toolTip());
    auto *pictures = new QHBoxLayout;
    pictures->setSpacing(8);
    pictures->addWidget(m_savePicturesBtn, 1);
    pictures->addWidget(m_formatBox);

    m_progress->setTextVisible(true);
    // Done of total, as in "12 of 250".
    m_progress->setFormat(tr("%v of %m"));
    auto *saving = new QHBoxLayout;
    saving->setSpacing(8);
    saving->addWidget(m_progress, 1);
    saving->addWidget(m_cancelBtn);
    // Hidden until startSave shows them.
    m_progress->hide();
    m_cancelBtn->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 20);
    layout->setSpacing(10);
    layout->addWidget(m_chooseBtn);
    layout->addWidget(m_errorLbl);
    layout->addLayout(stepper);
    layout->addWidget(m_previewLbl, 1);
    layout->addWidget(m_overfullLbl);
    layout->addWidget(m_overfullCountLbl);
    layout->addWidget(m_savePdfBtn);
    layout->addLayout(pictures);
    layout->addLayout(saving);
    m_errorLbl->hide();
    m_overfullLbl->hide();
    m_overfullCountLbl->hide();
}

void GuestListVC::viewDidLoad()
{
    navigationItem()->setTitle(tr("Guest List"));
    const QIcon back(Resources::imagePath(QStringLiteral("arrow.backward")));
    navigationItem()->setLeftBarButton(BarButton{tr("Back"), back, QSize(28, 22), Qt::black, [this] {
                                                     if (NavigationController *navigation =
                                                             navigationController())
                                                         navigation->pop(true);
                                                 }});
}

void GuestListVC::viewWillAppear(bool animated)
{
    Screen::viewWillAppear(animated);
    if (NavigationController *navigation = navigationController())
        navigation->setNavigationBarHidden(false, animated);
}

FormatType GuestListVC::pictureFormat() const
{
    return FormatType(m_formatBox->currentData().toInt());
}

void GuestListVC::updateEnabled()
{
    // idle means no list is being read and no save is running. ready also needs a list with
    // guests; when m_cards is null, && stops before m_cards->count() is called. On guest 0 of 3,
    // Previous is off and Next is on; on guest 2, Next is off.
    const bool idle = !m_isReading && !m_job;
    const bool ready = idle && m_cards && m_cards->count() > 0;
    m_chooseBtn->setEnabled(idle && m_card.has_value());
    m_previousBtn->setEnabled(ready && m_shownGuest > 0);
    m_nextBtn->setEnabled(ready && m_shownGuest + 1 < m_cards->count());
    for (QWidget *control : {static_cast<QWidget *>(m_savePdfBtn),
                             static_cast<QWidget *>(m_savePicturesBtn),
                             static_cast<QWidget *>(m_formatBox)})
        control->setEnabled(ready);
    // The stepper shows once a list has been read and hides after a failed read, which resets
    // m_cards.
    const bool listShown = m_cards != nullptr;
    for (QWidget *shown : {static_cast<QWidget *>(m_previousBtn),
                           static_cast<QWidget *>(m_nextBtn),
                           static_cast<QWidget *>(m_guestLbl)})
        shown->setVisible(listShown);
}

void GuestListVC::chooseGuestList()
{
    // These are the states in which updateEnabled disables the button.
    if (!m_card || m_isReading || m_job)
        return;
    const QString last = m_services.defaults.stringValue(QStringLiteral("guestListPath"));
    // The dialog starts in the folder of the list read last, or in the documents folder the first
    // time.
    const QString folder = last.isEmpty() ? m_services.documentsDir : QFileInfo(last).path();
    // The chooser may call back after the screen is gone; QPointer turns that call into nothing.
    QPointer<GuestListVC> self(this);
    m_services.files.openFile(this, tr("Choose Guest List"), folder,
                              tr("Guest lists (*.csv *.txt);;All files (*)"),
                              [self](const QString &path) {
                                  if (self)
                                      self->openGuestList(path);
                              });
}

void GuestListVC::openGuestList(const QString &path)
{
    if (!m_card || m_isReading || m_job)
        return;
    // The flag blocks a second open and greys the controls while the file is read; a count still
    // running for the previous list is told to stop.
    m_isReading = true;
    if (m_countStop)
        m_countStop->store(true);
    updateEnabled();
    using Opened = std::shared_ptr<Result<GuestList>>;
    auto *watcher = new QFutureWatcher<Opened>(this);
    connect(watcher, &QFutureWatcher<Opened>::finished, this, [this, watcher, path] {
        watcher->deleteLater();
        m_isReading = false;
        // Only a list that read well is remembered, and synced at once. Cards are then made from
        // m_card as it stands when the read ends.
        const Opened list = watcher->result();
        if (!*list) {
            guestListDidOpen(list->error());
            return;
        }
        // The columns are kept even when the card lacks some: the editor offers them as fields.
        m_services.defaults.setValue(QStringLiteral("guestListColumns"), (*list)->columns);
        m_services.defaults.setValue(QStringLiteral("guestListPath"), path);
        m_services.defaults.sync();
        guestListDidOpen(GuestCards::make(*m_card, **list));
    });
    // Only the path is captured, so the read touches no member of the screen.
    watcher->setFuture(QtConcurrent::run(
        [path] { return std::make_shared<Result<GuestList>>(GuestListReader::read(path)); }));
}

void GuestListVC::guestListDidOpen(const Result<GuestCards> &opened)
{
    // The old preview is cleared first. A render still running for the old list sees that its
    // cards no longer match m_cards and renders the new list instead.
    m_shownCard.reset();
    m_previewLbl->clear();
    m_overfullLbl->hide();
    if (!opened) {
        // With m_cards reset, the stepper hides and saving is disabled.
        m_cards.reset();
        showError(opened.error().message);
    } else {
        m_errorLbl->hide();
        // Shared and const, so renders, the count and saves keep the list alive and read it while
        // a newer one replaces it.
        m_cards = std::make_shared<const GuestCards>(*opened);
        m_shownGuest = 0;
        showGuest(0);
        countOverfullGuests();
    }
    updateEnabled();
    // Emitted after a failure as well.
    emit guestListOpened();
}

void GuestListVC::showError(const QString &message)
{
    m_errorLbl->setText(message);
    m_errorLbl->show();
    // The count belongs to the shown list, so it goes with an error.
    m_overfullCountLbl->hide();
}

void GuestListVC::showPrevious()
{
    // The arrow shortcuts call this even while the buttons are disabled, so the same conditions
    // are checked here.
    if (m_cards && !m_job && m_shownGuest > 0)
        showGuest(m_shownGuest - 1);
}

void GuestListVC::showNext()
{
    if (m_cards && !m_job && m_shownGuest + 1 < m_cards->count())
        showGuest(m_shownGuest + 1);
}

void GuestListVC::showGuest(qsizetype row)
{
    // row must lie within m_cards; the label then reads "Guest 1 of 3" for row 0.
    m_shownGuest = row;
    m_guestLbl->setText(tr("Guest %1 of %2").arg(row + 1).arg(m_cards->count()));
    updateEnabled();
    renderPreview();
}

void GuestListVC::renderPreview()
{
    if (!m_cards)
        return;
    // One render at a time: a request during one marks the preview stale, and the finishing render
    // then starts a new one for the latest guest and size instead of showing its own.
    if (m_isRendering) {
        m_previewStale = true;
        return;
    }
    m_isRendering = true;
    m_previewStale = false;
    // The list, row and target size are captured now so the task reads no member. The box is in
    // device pixels, so the image is drawn sharp on dense screens and then tagged with the ratio.
    const std::shared_ptr<const GuestCards> cards = m_cards;
    const qsizetype row = m_shownGuest;
    const qreal ratio = devicePixelRatioF();
    const QSizeF box = QSizeF(m_previewLbl->size()) * ratio;
    auto *watcher = new QFutureWatcher<Preview>(this);
    connect(watcher, &QFutureWatcher<Preview>::finished, this, [this, watcher, cards, ratio] {
        watcher->deleteLater();
        m_isRendering = false;
        Preview preview = watcher->result();
        preview.image.setDevicePixelRatio(ratio);
        // A list read since is drawn afresh; a guest stepped to since is drawn next.
        if (cards == m_cards && preview.row == m_shownGuest && !m_previewStale)
            previewDidRender(preview);
        else
            renderPreview();
    });
    watcher->setFuture(QtConcurrent::run([cards, row, box] {
        Preview preview{row, cards->cardFor(row), {}};
        const QSizeF canvas = preview.card.card.canvasSize;
        // Fits the whole card in the label: a 500×700 canvas in a 250×700 box gives min(0.5, 1.0)
        // = 0.5. An empty canvas, or a label not yet laid out, is drawn at scale 1.
        const qreal scale = canvas.isEmpty() || box.isEmpty()
            ? 1.0
            : std::min(box.width() / canvas.width(), box.height() / canvas.height());
        preview.image = CanvasRenderer::renderImage(preview.card.card, scale);
        return preview;
    }));
}

void GuestListVC::previewDidRender(const Preview &preview)
{
    // Keeps the card behind the image now shown.
    m_shownCard = preview.card;
    m_previewLbl->setPixmap(QPixmap::fromImage(preview.image));
    QStringList texts;
    // Ids the card does not hold are skipped; an element without text shows as empty quotes.
    for (const quint64 id : preview.card.overfullElements) {
        if (const CardElement *element = preview.card.card.element(id))
            texts.append(quoted(element->text.value_or(QString())));
    }
    m_overfullLbl->setText(tr("This guest's text does not fit: %1").arg(texts.join(u", ")));
    m_overfullLbl->setVisible(!texts.isEmpty());
    emit previewShown();
}

void GuestListVC::countOverfullGuests()
{
    // Each count gets its own flag, so stopping an old count leaves this one running; the
    // destructor and the next open set it.
    m_countStop = std::make_shared<std::atomic<bool>>(false);
    const std::shared_ptr<std::atomic<bool>> stop = m_countStop;
    const std::shared_ptr<const GuestCards> cards = m_cards;
    m_overfullCountLbl->hide();
    auto *watcher = new QFutureWatcher<qsizetype>(this);
    connect(watcher, &QFutureWatcher<qsizetype>::finished, this, [this, watcher, cards] {
        watcher->deleteLater();
        const qsizetype count = watcher->result();
        // -1 means the count was stopped; a result for a list replaced since is dropped too.
        if (count < 0 || cards != m_cards)
            return;
        m_overfullCountLbl->setText(tr("Guests whose text does not fit: %1").arg(count));
        m_overfullCountLbl->show();
    });
    // One pool thread makes every guest's card and checks the flag before each, so a long count
    // stops within one card's work.
    watcher->setFuture(QtConcurrent::run([cards, stop]() -> qsizetype {
        qsizetype count = 0;
        for (qsizetype row = 0; row < cards->count(); ++row) {
            if (stop->load())
                return -1;
            if (!cards->cardFor(row).overfullElements.isEmpty())
                ++count;
        }
        return count;
    }));
}

void GuestListVC::resizeEvent(QResizeEvent *event)
{
    Screen::resizeEvent(event);
    // A new size needs a new scale; a render in flight is marked stale rather than doubled.
    if (m_cards)
        renderPreview();
}

void GuestListVC::savePdf()
{
    if (!m_cards || m_job)
        return;
    QPointer<GuestListVC> self(this);
    // The dialog starts in the documents folder only when it exists.
    Paths::ensured(m_services.documentsDir);
    m_services.files.saveFile(
        this, tr("Save as PDF"), m_services.documentsDir + QStringLiteral("/Guests.pdf"),
        tr("PDF (*.pdf)"), [self](const QString &path) {
            // The list may have changed while the dialog was open; the one current on return is
            // saved.
            if (!self || !self->m_cards)
                return;
            const std::shared_ptr<const GuestCards> cards = self->m_cards;
            // The export screen's print-ready choice holds here too: guests fill its sheets.
            const PrintOptions print = PrintChoice::load(self->m_services.defaults).options();
            // Everything is captured by value, so the job reads nothing of the screen.
            self->startSave([cards, path, print](const MergeWriter::Progress &progress) {
                return MergeWriter::writePdf(*cards, path, progress, print);
            });
        });
}

void GuestListVC::savePictures()
{
    if (!m_cards || m_job)
        return;
    QPointer<GuestListVC> self(this);
    m_services.files.chooseFolder(
        this, tr("Save as Pictures"), m_services.picturesDir, [self](const QString &folder) {
            if (!self || !self->m_cards)
                return;
            const std::shared_ptr<const GuestCards> cards = self->m_cards;
            const FormatType format = self->pictureFormat();
            self->startSave([cards, format, folder](const MergeWriter::Progress &progress) {
                // Pictures are always written at high quality; only the format is chosen.
                return MergeWriter::writeImages(*cards, format, QualityType::High, folder,
                                                progress);
            });
        });
}

void GuestListVC::startSave(
    const std::function<Result<MergeWriter::Outcome>(const MergeWriter::Progress &)> &write)
{
    if (m_job)
        return;
    m_job = new MergeJob(write, this);
    // QProgressBar takes int, so counts beyond INT_MAX are clamped; progress reports may reset the
    // maximum.
    m_progress->setRange(0, int(std::min<qsizetype>(m_cards->count(), INT_MAX)));
    m_progress->setValue(0);
    m_progress->show();
    // Enabled again because cancelSave disabled it in the last run.
    m_cancelBtn->setEnabled(true);
    m_cancelBtn->show();
    connect(m_job, &MergeJob::progressed, this, [this](qsizetype done, qsizetype total) {
        m_progress->setMaximum(int(std::min<qsizetype>(total, INT_MAX)));
        m_progress->setValue(int(std::min<qsizetype>(done, INT_MAX)));
    });
    connect(m_job, &MergeJob::finished, this, &GuestListVC::saveDidFinish);
    updateEnabled();
    // Started only after its signals are connected.
    m_job->start();
}

void GuestListVC::cancelSave()
{
    if (!m_job)
        return;
    // This only asks the job to stop. The button stays visible but disabled until saveDidFinish
    // hides it.
    m_job->cancel();
    m_cancelBtn->setEnabled(false);
}

void GuestListVC::saveDidFinish()
{
    // Read before deleteLater; m_job is cleared before updateEnabled so the controls come back.
    const bool cancelled = m_job->isCancelled();
    const Result<MergeWriter::Outcome> result = *m_job->result();
    m_job->deleteLater();
    m_job = nullptr;
    m_progress->hide();
    m_cancelBtn->hide();
    updateEnabled();
    const AlertAction ok{tr("OK")};
    // A failure after a cancel gets no alert.
    if (!result && cancelled) {
        // The person stopped it; the writer has removed what it had written.
    } else if (!result) {
        m_services.alerts.present(this, Alert{tr("Error"), result.error().message, {ok}});
    } else if (result->files.size() == 1) {
        m_services.alerts.present(this, Alert{tr("Saved"), result->files.constFirst(), {ok}});
    } else {
        // Several pictures are reported with their folder, taken from the first file; with no
        // files the folder is left empty.
        const QString folder =
            result->files.isEmpty() ? QString() : QFileInfo(result->files.constFirst()).path();
        m_services.alerts.present(
            this, Alert{tr("Saved"),
                        tr("%1 pictures in %2").arg(result->files.size()).arg(folder), {ok}});
    }
    emit saveFinished();
}

} // namespace velloria
