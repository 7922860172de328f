#pragma once

#include "editor/card.h"
#include "editor/screens/card_exporter.h"
#include "export/export_format.h"
#include "export/print_layout.h"
#include "export/screens/export_modal.h"
#include "export/screens/export_services.h"
#include "platform/screens/screen.h"
#include "platform/system/result.h"

#include <QImage>
#include <QList>
#include <QPointer>

#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace velloria {

class CornerView;
class ExportCollectionViewCell;
class ExportImageView;
class PrintOptionsView;

// The export screen: a preview of the card, a format and a quality chooser in a bottom sheet, and
// Save, Share and Print, and "Guest list…", which opens the card's merge with a guest list. Every
// action renders the card as it is at that moment: a JPG or PNG goes to the photo library, the
// share sheet or the print dialog; a PDF is written to "Logo.pdf" in the documents folder and
// offered through the share sheet. A PDF can be made print-ready (bleed, crop marks, sheets of
// cards); Print then prints the same sheet.
class ExportVC : public Screen, public CardExporter {
    Q_OBJECT
public:
    static constexpr int FormatRowHeight = 75;
    static constexpr int QualityRowHeight = 60;

    explicit ExportVC(ExportServices services, QWidget *parent = nullptr);
    ~ExportVC() override;

    // Set by the editor before the screen is shown: the card to render and its snapshot.
    const std::optional<Card> &exportView() const { return m_exportView; }
    void setExportView(const Card &card) override { m_exportView = card; }
    QImage exportImage() const { return m_exportImage; }
    void setExportImage(const QImage &image) override { m_exportImage = image; }

    const QList<ExportModal> &formatModal() const { return m_formatModal; }
    const QList<ExportModal> &qualityModal() const { return m_qualityModal; }
    bool isFormatSelected() const { return m_isFormatSelected; }
    FormatType formatType() const { return m_formatType; }
    QualityType qualityType() const { return m_qualityType; }
    // "<documents>/Logo.pdf": every PDF export replaces it.
    QString pdfPath() const;

    // Outlets.
    QWidget *bottomView() const { return m_bottomView; }
    QWidget *collectionViewExportSetting() const { return m_collectionViewExportSetting; }
    ExportImageView *exportImageView() const { return m_exportImageView; }
    CornerView *exportStackView() const { return m_exportStackView; }
    CornerView *chooseFormatView() const { return m_chooseFormatView; }
    QLabel *formatLbl() const { return m_formatLbl; }
    CornerView *chooseImageQualityView() const { return m_chooseImageQualityView; }
    QLabel *qualityLbl() const { return m_qualityLbl; }
    CornerView *saveView() const { return m_saveView; }
    CornerView *shareView() const { return m_shareView; }
    QPushButton *guestListButton() const { return m_guestListBtn; }
    // Shown while PDF is the format.
    PrintOptionsView *printOptionsView() const { return m_printOptionsView; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Actions.
    void handleChooseFormatViewTap();
    void handleChooseImageQualityViewTap();
    void handleSaveViewTap();
    void handleShareViewTap();
    // Pushes the screen registered as "GuestListVC" with the card; nothing without a card.
    void handleGuestListTap();
    void closeBottomSheet();
    void leftBtnPressed();
    void rightBtnPressed();
    // The photo library's answer to a save.
    void imageDidFinishSaving(const std::optional<Error> &error);

    // The chooser list: the rows of the list the sheet shows, drawn by the rules of a row.
    int numberOfItems() const;
    QSize sizeForItem(int row) const;
    void cellForItem(ExportCollectionViewCell &cell, int row);
    void didSelectItem(int row);
    void reloadData();
    // The row's cell as the list shows it now; null past the end.
    ExportCollectionViewCell *visibleCell(int row) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // An encoded JPG or PNG, as it is saved and shared.
    struct RenderedImage {
        QByteArray encoded;
        QString suffix;
    };

    void buildLayout();
    void buildBottomSheet();
    // A click, Enter or Space on one of the four tiles.
    void tileTapped(QWidget *tile);
    void placeBottomSheet();
    CornerView *makeTile(const QString &symbol, const QString &title);
    void showBottomSheet();
    QList<ExportModal> &shownModal();
    // Nothing when the encoder gives no data.
    std::optional<RenderedImage> renderImage() const;
    // Writes the PDF and offers it through the share sheet; a failure only reaches the console.
    void makePdf();
    // Save, Share and Print hand on the encoded image; with PDF chosen they make and share the
    // PDF instead, and there is no image.
    std::optional<RenderedImage> imageToHandOn();
    void requestReviewLater();
    // The sheet the print-ready options lay the card out on; the error says why it cannot.
    Result<PrintLayout> printLayout() const;
    // A print-ready PDF the sheet refuses is neither saved, shared nor printed.
    bool printOptionsRefused() const;
    void printOptionsChanged();
    void showPrintOptions();
    void printSheet();

    ExportServices m_services;
    std::optional<Card> m_exportView;
    QImage m_exportImage;
    QList<ExportModal> m_formatModal;
    QList<ExportModal> m_qualityModal;
    bool m_isFormatSelected = true;
    FormatType m_formatType = FormatType::JPG;
    QualityType m_qualityType = QualityType::Low;

    ExportImageView *m_exportImageView;
    CornerView *m_exportStackView;
    CornerView *m_chooseFormatView;
    QLabel *m_formatLbl;
    CornerView *m_chooseImageQualityView;
    QLabel *m_qualityLbl;
    CornerView *m_saveView = nullptr;
    CornerView *m_shareView = nullptr;
    QPushButton *m_guestListBtn = nullptr;
    PrintOptionsView *m_printOptionsView = nullptr;
    QWidget *m_bottomView;
    QLabel *m_bottomTitle;
    QPushButton *m_closeBtn;
    QWidget *m_collectionViewExportSetting;
    QVBoxLayout *m_listLayout;
    QList<ExportCollectionViewCell *> m_cells;
    // The tile or chooser a left press began on; only a release on it acts.
    QPointer<QWidget> m_pressedTile;
    // What had focus when the chooser sheet opened; it gets it back when the sheet closes.
    QPointer<QWidget> m_sheetOpener;
};

} // namespace velloria
