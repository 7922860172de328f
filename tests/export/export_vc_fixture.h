#pragma once

#include "card_fixtures.h"
#include "clicks.h"
#include "export/canvas_renderer.h"
#include "export/screens/card_merger.h"
#include "export/screens/export_collection_view_cell.h"
#include "export/screens/export_image_view.h"
#include "export/screens/export_vc.h"
#include "platform/screens/navigation_bar.h"
#include "platform/screens/navigation_controller.h"
#include "platform/screens/storyboard.h"
#include "platform/screens/window.h"
#include "platform/system/user_defaults.h"
#include "recording_alert_presenter.h"
#include "recording_photo_library.h"
#include "recording_print_controller.h"
#include "recording_share_sheet.h"
#include "recording_store_review.h"
#include "temp_home.h"
#include "ui/corner_view.h"
#include "wait.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

// The export screen as a person uses it, with recording doubles for what leaves it.
namespace velloria {

using test::click;

// A card that covers the whole canvas in one colour, with a caption on it.
inline Card colouredCard(const QColor &colour)
{
    return test::captionCard(QStringLiteral("Party"), QColor(Qt::white), colour);
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A press with that button in the middle of the widget, released at `release` (in its coordinates).
inline void pressAndRelease(QWidget *widget, Qt::MouseButton button, QPointF release)
{
    const QPointF middle = QRectF(widget->rect()).center();
    QMouseEvent press(QEvent::MouseButtonPress, middle, widget->mapToGlobal(middle), button,
                      button, Qt::NoModifier);
    QMouseEvent up(QEvent::MouseButtonRelease, release, widget->mapToGlobal(release), button,
                   Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QCoreApplication::sendEvent(widget, &up);
}

// Stands for the guest-list screen: keeps the card the export screen hands it.
class RecordingMergeScreen : public Screen, public CardMerger {
public:
    void setMergeCard(const Card &card) override { merged = card; }
    std::optional<Card> merged;
};

// The export screen pushed over a root screen in a shown window, as the editor pushes it, with
// recording doubles for everything that leaves the screen; made from a storyboard that also
// knows "GuestListVC".
class ExportVCTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        board.registerScreen(QStringLiteral("ExportVC"), [this] {
            return new ExportVC(ExportServices{photos, shareSheet, printer, review, alerts,
                                               defaults, home.paths().documentsDir()});
        });
        board.registerScreen(QStringLiteral("GuestListVC"), [this] {
            ++mergeScreens;
            return new RecordingMergeScreen;
        });
    }

    void open(const std::optional<Card> &card = colouredCard(QColor(40, 90, 160)))
    {
        vc = static_cast<ExportVC *>(board.instantiate(QStringLiteral("ExportVC")));
        if (card) {
            vc->setExportView(*card);
            vc->setExportImage(CanvasRenderer::renderImage(*card));
        }
        navigation = new NavigationController(new Screen);
        window.setRootScreen(navigation);
        window.resize(430, 900);
        window.makeKeyAndVisible();
        navigation->push(vc, false);
        test::drainEvents();
    }

    void pick(bool formatList, int row)
    {
        click(formatList ? static_cast<QWidget *>(vc->chooseFormatView())
                         : static_cast<QWidget *>(vc->chooseImageQualityView()));
        ASSERT_TRUE(vc->bottomView()->isVisible());
        ASSERT_NE(vc->visibleCell(row), nullptr);
        click(vc->visibleCell(row));
    }

    QByteArray expectedEncoding(FormatType format, QualityType quality) const
    {
        const QImage image = CanvasRenderer::renderImage(*vc->exportView());
        return format == FormatType::PNG
                   ? CanvasRenderer::encodePng(image)
                   : CanvasRenderer::encodeJpeg(image, jpegCompressionFactor(quality));
    }

    test::TempHome home;
    test::RecordingPhotoLibrary photos;
    test::RecordingShareSheet shareSheet;
    test::RecordingPrintController printer;
    test::RecordingStoreReview review;
    test::RecordingAlertPresenter alerts;
    UserDefaults defaults{home.paths().userDefaultsFile()};
    Storyboard board{QStringLiteral("Main")};
    int mergeScreens = 0;
    Window window;
    NavigationController *navigation = nullptr;
    ExportVC *vc = nullptr;
};

} // namespace velloria
