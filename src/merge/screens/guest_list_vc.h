#pragma once

#include "editor/card.h"
#include "export/export_format.h"
#include "export/screens/card_merger.h"
#include "merge/guest_cards.h"
#include "merge/merge_writer.h"
#include "merge/screens/guest_list_services.h"
#include "platform/screens/screen.h"
#include "platform/system/result.h"

#include <QImage>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace velloria {

class MergeJob;

// The guest-list screen: the card the export screen hands on, merged with a CSV guest list the
// person chooses. Shows each guest's card with the texts that do not fit, and saves every guest's
// card as one PDF or a folder of pictures with a progress bar that can be cancelled. Reading the
// list, making cards and rendering the preview run off the UI thread.
class GuestListVC : public Screen, public CardMerger {
    Q_OBJECT
public:
    static constexpr int MaxTextInNotice = 40;

    explicit GuestListVC(GuestListServices services, QWidget *parent = nullptr);
    ~GuestListVC() override;

    void setMergeCard(const Card &card) override;
    const std::optional<Card> &mergeCard() const { return m_card; }

    // The cards made from the list read last; null before a list is read or when it was refused.
    std::shared_ptr<const GuestCards> guestCards() const { return m_cards; }
    // The guest shown, from 0.
    qsizetype shownGuest() const { return m_shownGuest; }
    // The shown guest's card once its preview is drawn.
    const std::optional<GuestCard> &shownCard() const { return m_shownCard; }
    bool isSaving() const { return m_job != nullptr; }
    FormatType pictureFormat() const;

    // Outlets.
    QPushButton *chooseButton() const { return m_chooseBtn; }
    QLabel *errorLabel() const { return m_errorLbl; }
    QLabel *guestLabel() const { return m_guestLbl; }
    QPushButton *previousButton() const { return m_previousBtn; }
    QPushButton *nextButton() const { return m_nextBtn; }
    QLabel *previewLabel() const { return m_previewLbl; }
    QLabel *overfullLabel() const { return m_overfullLbl; }
    QLabel *overfullCountLabel() const { return m_overfullCountLbl; }
    QPushButton *savePdfButton() const { return m_savePdfBtn; }
    QPushButton *savePicturesButton() const { return m_savePicturesBtn; }
    QComboBox *pictureFormatBox() const { return m_formatBox; }
    QProgressBar *progressBar() const { return m_progress; }
    QPushButton *cancelButton() const { return m_cancelBtn; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Actions.
    void chooseGuestList();
    // Reads the list and makes the cards off the UI thread.
    void openGuestList(const QString &path);
    void showPrevious();
    void showNext();
    void savePdf();
    void savePictures();
    void cancelSave();

signals:
    // A list was read and made into cards, or refused; the error label says which.
    void guestListOpened();
    void previewShown();
    void saveFinished();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Preview {
        qsizetype row = 0;
        GuestCard card;
        QImage image;
    };

    void buildLayout();
    void guestListDidOpen(const Result<GuestCards> &opened);
    void showError(const QString &message);
    void showGuest(qsizetype row);
    void renderPreview();
    void previewDidRender(const Preview &preview);
    void countOverfullGuests();
    void startSave(const std::function<Result<MergeWriter::Outcome>(
                       const MergeWriter::Progress &)> &write);
    void saveDidFinish();
    void updateEnabled();

    GuestListServices m_services;
    std::optional<Card> m_card;
    std::shared_ptr<const GuestCards> m_cards;
    qsizetype m_shownGuest = 0;
    std::optional<GuestCard> m_shownCard;
    bool m_isReading = false;
    // A preview being drawn; the newest wanted guest is drawn once it is done.
    bool m_isRendering = false;
    bool m_previewStale = false;
    // Set when the list changes or the screen goes, so background counts give up.
    std::shared_ptr<std::atomic<bool>> m_countStop;
    MergeJob *m_job = nullptr;

    QPushButton *m_chooseBtn;
    QLabel *m_errorLbl;
    QLabel *m_guestLbl;
    QPushButton *m_previousBtn;
    QPushButton *m_nextBtn;
    QLabel *m_previewLbl;
    QLabel *m_overfullLbl;
    QLabel *m_overfullCountLbl;
    QPushButton *m_savePdfBtn;
    QPushButton *m_savePicturesBtn;
    QComboBox *m_formatBox;
    QProgressBar *m_progress;
    QPushButton *m_cancelBtn;
};

} // namespace velloria
