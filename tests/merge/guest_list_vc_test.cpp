/*
 * Tests the guest-list screen end to end in a shown window. The user chooses a CSV through a
 * recording file chooser and steps through each guest's filled card with buttons or arrow keys.
 * Refused lists and texts that do not fit are shown to them. All cards can be saved as one PDF or
 * as pictures, with progress and a Cancel button. The fixture pushes the screen with a card
 * reading "Dear {{Name}}" and keeps defaults and output in a temp dir. Helpers wait on a signal or
 * on the shown text, since the cards and saves finish some time after the click. PDF pages are
 * counted with the external pdfinfo tool.
 */
#include "merge/screens/guest_list_vc.h"

#include "card_fixtures.h"
#include "export/screens/print_choice.h"
#include "pdf_tools.h"
#include "platform/screens/navigation_bar.h"
#include "platform/screens/navigation_controller.h"
#include "platform/screens/window.h"
#include "platform/system/user_defaults.h"
#include "recording_alert_presenter.h"
#include "recording_file_chooser.h"
#include "wait.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velloria {
namespace {

using test::waitUntil;

// "Table" is a column that no field of the card uses.
const QString FiveGuests = QStringLiteral("Name,Table\nAnna,1\nBen,2\nCleo,3\nDara,4\nEmil,5\n");

// The number of pages pdfinfo reads in the file; -1 when it cannot read it.
int pdfPages(const QString &path)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    // Without pdfinfo the result is -1, so page checks fail rather than pass.
    if (program.isEmpty())
        return -1;
    QProcess process;
    process.start(program, {path});
    // A run longer than 60 s or a nonzero exit counts as unreadable.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return -1;
    // pdfinfo prints a "Pages: N" line; N is the result.
    const QRegularExpressionMatch pages =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
            .match(QString::fromLocal8Bit(process.readAllStandardOutput()));
    return pages.hasMatch() ? pages.captured(1).toInt() : -1;
}

// The guest-list screen pushed in a shown window with a card that greets each guest, its file
// choosers and alerts recorded, its defaults and files in a temp dir.
class GuestListVCTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The services hand the screen the recorders, the defaults and the docs and pictures
        // folders; the PDF save later proposes its path in docs.
        vc = new GuestListVC(GuestListServices{files, alerts, defaults, dir.filePath(u"docs"_s),
                                               dir.filePath(u"pictures"_s)});
        // The merge card is set before the push, so the screen has it when first shown.
        vc->setMergeCard(test::captionCard(QStringLiteral("Dear {{Name}}"), Qt::black, Qt::white));
        navigation = new NavigationController(new Screen);
        window.setRootScreen(navigation);
        window.resize(430, 900);
        window.makeKeyAndVisible();
        navigation->push(vc, false);
        // Pending events are run so the push and the first layout finish before a test starts.
        test::drainEvents();
        QDir(dir.path()).mkpath(u"docs"_s);
    }

    QString writeList(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Chooses the list through the screen's button and waits until it is read.
    void choose(const QByteArray &csv)
    {
        // The screen must ask for a file to open; the connection is made before the choice so the
        // guestListOpened signal cannot be missed.
        const QString path = writeList(u"guests.csv"_s, csv);
        vc->chooseButton()->click();
        ASSERT_EQ(files.kind, test::RecordingFileChooser::Kind::Open);
        bool opened = false;
        QObject::connect(vc, &GuestListVC::guestListOpened, vc, [&opened] { opened = true; });
        ASSERT_TRUE(files.choose(path));
        ASSERT_TRUE(waitUntil([&] { return opened; }));
    }

    QString shownText() const
    {
        // The first element's filled text, or an empty string when no card is shown or the element
        // has no text.
        return vc->shownCard() ? vc->shownCard()->card.elements.value(0).text.value_or(QString())
                              : QString();
    }
    bool waitForGuest(const QString &text)
    {
        return waitUntil([&] { return shownText() == text; });
    }
    bool waitForSave()
    {
        // A save may take up to 60 s.
        return waitUntil([&] { return !vc->isSaving(); }, 60000);
    }

    // dir is declared first, so its path is valid while defaults is built, and it is removed only
    // after every later member is destroyed.
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(u"defaults.ini"_s)};
    test::RecordingFileChooser files;
    test::RecordingAlertPresenter alerts;
    Window window;
    NavigationController *navigation = nullptr;
    GuestListVC *vc = nullptr;
};

TEST_F(GuestListVCTest, StepsThroughEveryGuestsCardAndRemembersTheList)
{
    EXPECT_EQ(navigation->navigationBar()->title(), u"Guest List");
    EXPECT_FALSE(vc->savePdfButton()->isEnabled());
    ASSERT_NO_FATAL_FAILURE(choose(FiveGuests.toUtf8()));
    // The guest count starts at 1.
    EXPECT_EQ(vc->guestLabel()->text(), u"Guest 1 of 5");
    ASSERT_TRUE(waitForGuest(u"Dear Anna"_s));
    EXPECT_FALSE(vc->previewLabel()->pixmap().isNull());
    EXPECT_FALSE(vc->previousButton()->isEnabled());
    EXPECT_TRUE(vc->savePdfButton()->isEnabled());
    EXPECT_TRUE(vc->errorLabel()->isHidden());
    // After a list is read, its columns and path are kept in the defaults.
    EXPECT_EQ(defaults.value(u"guestListColumns"_s).toStringList(),
              (QStringList{u"Name"_s, u"Table"_s}));
    EXPECT_EQ(defaults.stringValue(u"guestListPath"_s), dir.filePath(u"guests.csv"_s));

    struct Step {
        std::function<void()> act;
        QString label;
        QString text;
    };
    // Each arrow key goes to the Save PDF button, so the keys work while focus is away from the
    // step buttons.
    const auto key = [this](Qt::Key pressed) {
        return [this, pressed] { QTest::keyClick(vc->savePdfButton(), pressed); };
    };
    // The last Left step, on guest 1, stays there: stepping does not wrap.
    const QList<Step> steps{
        {key(Qt::Key_Right), u"Guest 2 of 5"_s, u"Dear Ben"_s},
        {[&] { vc->nextButton()->click(); }, u"Guest 3 of 5"_s, u"Dear Cleo"_s},
        {key(Qt::Key_Left), u"Guest 2 of 5"_s, u"Dear Ben"_s},
        {[&] { vc->previousButton()->click(); }, u"Guest 1 of 5"_s, u"Dear Anna"_s},
        {key(Qt::Key_Left), u"Guest 1 of 5"_s, u"Dear Anna"_s},
    };
    // The keys act wherever the focus is within the screen.
    vc->savePdfButton()->setFocus();
    for (const Step &step : steps) {
        // The pixmap's cache key changes whenever a new preview is set.
        const qint64 before = vc->previewLabel()->pixmap().cacheKey();
        const QString shownBefore = shownText();
        step.act();
        EXPECT_EQ(vc->guestLabel()->text(), step.label);
        EXPECT_TRUE(waitForGuest(step.text)) << step.label.toStdString();
        // A new preview is required only when the shown guest changed.
        if (step.text != shownBefore) {
            EXPECT_NE(vc->previewLabel()->pixmap().cacheKey(), before) << step.label.toStdString();
        }
    }
    // Six clicks from guest 3 go past the last of five, and the screen stops at 5.
    for (int i = 0; i < 6; ++i)
        vc->nextButton()->click();
    EXPECT_EQ(vc->guestLabel()->text(), u"Guest 5 of 5");
    EXPECT_TRUE(waitForGuest(u"Dear Emil"_s));
    EXPECT_FALSE(vc->nextButton()->isEnabled());
}

TEST_F(GuestListVCTest, TextsThatDoNotFitAreNamedAndCounted)
{
    // 80 copies of the name, about a thousand characters, too long for the greeting.
    const QString longName = QString(u"Bartholomew "_s).repeated(80).trimmed();
    ASSERT_NO_FATAL_FAILURE(
        choose((u"Name\nAnna\n"_s + longName + u"\nCleo\n"_s).toUtf8()));
    ASSERT_TRUE(waitForGuest(u"Dear Anna"_s));
    // Anna's text fits, so no per-guest warning shows, but the count over the whole list appears
    // later, hence the wait.
    EXPECT_TRUE(vc->overfullLabel()->isHidden());
    EXPECT_TRUE(waitUntil([&] { return vc->overfullCountLabel()->isVisible(); }));
    EXPECT_EQ(vc->overfullCountLabel()->text(), u"Guests whose text does not fit: 1");

    vc->nextButton()->click();
    ASSERT_TRUE(waitForGuest(u"Dear "_s + longName));
    EXPECT_TRUE(vc->overfullLabel()->isVisible());
    // The warning quotes the start of the filled text that does not fit.
    EXPECT_TRUE(vc->overfullLabel()->text().startsWith(
        u"This guest's text does not fit: “Dear Bartholomew Bartholomew"_s))
        << vc->overfullLabel()->text().toStdString();
}

struct Refusal {
    const char *name;
    QByteArray csv;
    QString message; // a regular expression the whole message matches
};

class GuestListRefusals : public GuestListVCTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(GuestListRefusals, ShowTheReasonInRedAndOfferOnlyAnotherList)
{
    ASSERT_NO_FATAL_FAILURE(choose(GetParam().csv));
    EXPECT_TRUE(vc->errorLabel()->isVisible());
    // The pattern is anchored, so the whole message must match.
    EXPECT_TRUE(QRegularExpression(u"^(?:"_s + GetParam().message + u")$"_s)
                    .match(vc->errorLabel()->text())
                    .hasMatch())
        << vc->errorLabel()->text().toStdString();
    // Refusals are drawn in this red.
    EXPECT_EQ(vc->errorLabel()->palette().color(QPalette::WindowText), QColor(0xd7, 0x1f, 0x1f));
    // Saving and stepping are off, only Choose stays on, and no cards are kept from the refused
    // list.
    for (QWidget *off : {static_cast<QWidget *>(vc->savePdfButton()),
                         static_cast<QWidget *>(vc->savePicturesButton()),
                         static_cast<QWidget *>(vc->nextButton())})
        EXPECT_FALSE(off->isEnabled());
    EXPECT_TRUE(vc->chooseButton()->isEnabled());
    EXPECT_EQ(vc->guestCards(), nullptr);
}

// The header lacks Name, a quote is never closed, or there are no rows; the malformed case checks
// only that a line and column are given.
INSTANTIATE_TEST_SUITE_P(
    Lists, GuestListRefusals,
    ::testing::Values(
        Refusal{"missingField", "Guest,Table\nAnna,1\n",
                QStringLiteral("The guest list has no column for: Name\\.")},
        Refusal{"malformed", "Name,Table\nAnna,1\n\"Ben,2\n",
                QStringLiteral(".*line \\d+, column \\d+.*")},
        Refusal{"noGuests", "Name,Table\n", QStringLiteral("The guest list has no guests\\.")}),
    [](const ::testing::TestParamInfo<Refusal> &info) { return std::string(info.param.name); });

TEST_F(GuestListVCTest, SaveAsPdfWritesAPageAGuestWithProgress)
{
    ASSERT_NO_FATAL_FAILURE(choose(FiveGuests.toUtf8()));
    QList<int> progress;
    QObject::connect(vc->progressBar(), &QProgressBar::valueChanged, vc,
                     [&progress](int value) { progress.append(value); });
    vc->savePdfButton()->click();
    // The screen asks where to save, proposing Guests.pdf in the docs folder.
    ASSERT_EQ(files.kind, test::RecordingFileChooser::Kind::Save);
    EXPECT_EQ(files.proposed, dir.filePath(u"docs/Guests.pdf"_s));
    const QString path = dir.filePath(u"out/All Guests.pdf"_s);
    QDir(dir.path()).mkpath(u"out"_s);
    ASSERT_TRUE(files.choose(path));
    // The save is already running when the chooser returns, with the progress bar shown and saving
    // disabled.
    EXPECT_TRUE(vc->isSaving());
    EXPECT_TRUE(vc->progressBar()->isVisible());
    EXPECT_FALSE(vc->savePdfButton()->isEnabled());
    ASSERT_TRUE(waitForSave());

    // One page per guest; the progress values never go down and end at the guest count.
    EXPECT_EQ(pdfPages(path), 5);
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last(), 5);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_FALSE(vc->progressBar()->isVisible());
    EXPECT_EQ(alerts.last().title, u"Saved");
    EXPECT_EQ(alerts.last().message, path);
    EXPECT_TRUE(vc->savePdfButton()->isEnabled());
}

// The export screen's print-ready choice is the guest list's too: five guests two to an A4
// sheet are three sheets.
TEST_F(GuestListVCTest, SaveAsPdfFillsThePrintReadySheets)
{
    // The choice is saved into the same defaults the screen was given.
    PrintChoice choice;
    choice.printReady = true;
    choice.sheet = PrintOptions::Sheet::A4;
    choice.perSheet = 2;
    choice.save(defaults);
    ASSERT_NO_FATAL_FAILURE(choose(FiveGuests.toUtf8()));
    vc->savePdfButton()->click();
    const QString path = dir.filePath(u"sheets.pdf"_s);
    ASSERT_TRUE(files.choose(path));
    ASSERT_TRUE(waitForSave());
    EXPECT_EQ(pdfPages(path), 3);
    const QList<QSizeF> sizes = test::pdfPageSizes(path);
    ASSERT_FALSE(sizes.isEmpty());
    // 595.28 points is the width of an A4 page.
    EXPECT_NEAR(sizes.first().width(), 595.28, 0.01);
}

TEST_F(GuestListVCTest, SaveAsPicturesWritesTheChosenFormat)
{
    ASSERT_NO_FATAL_FAILURE(choose(FiveGuests.toUtf8()));
    // The format is chosen by its visible text.
    vc->pictureFormatBox()->setCurrentIndex(vc->pictureFormatBox()->findText(u"JPG"_s));
    vc->savePicturesButton()->click();
    // Pictures go to a folder, one file per guest.
    ASSERT_EQ(files.kind, test::RecordingFileChooser::Kind::Folder);
    const QString folder = dir.filePath(u"cards"_s);
    QDir(dir.path()).mkpath(u"cards"_s);
    ASSERT_TRUE(files.choose(folder));
    ASSERT_TRUE(waitForSave());

    const QStringList written = QDir(folder).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(written.size(), 5);
    for (const QString &name : written)
        EXPECT_TRUE(name.endsWith(u".jpg"_s)) << name.toStdString();
    EXPECT_EQ(alerts.last().title, u"Saved");
    // The alert gives the number of pictures and the folder.
    EXPECT_EQ(alerts.last().message, u"5 pictures in "_s + folder);
}

TEST_F(GuestListVCTest, CancelLeavesNoFileAndNoAlert)
{
    // 400 guests give the save enough work that Cancel comes before it finishes.
    QByteArray csv = "Name\n";
    for (int row = 0; row < 400; ++row)
        csv += "Guest " + QByteArray::number(row) + '\n';
    ASSERT_NO_FATAL_FAILURE(choose(csv));
    vc->savePdfButton()->click();
    const QString path = dir.filePath(u"out/Guests.pdf"_s);
    QDir(dir.path()).mkpath(u"out"_s);
    ASSERT_TRUE(files.choose(path));
    vc->cancelButton()->click();
    ASSERT_TRUE(waitForSave());

    // The out folder is empty, hidden entries included, so no partial or temporary file is left.
    EXPECT_TRUE(QDir(dir.filePath(u"out"_s))
                    .isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    EXPECT_TRUE(alerts.alerts().isEmpty());
    EXPECT_FALSE(vc->progressBar()->isVisible());
    EXPECT_TRUE(vc->savePdfButton()->isEnabled());
}

} // namespace
} // namespace velloria
