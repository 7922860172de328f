/*
 * Shares a text, a link, a file or an in-memory picture through a small dialog of activity
 * buttons. present() builds the buttons the item supports and wraps the caller's completion so it
 * runs at most once. perform() sends text and links to their own handlers. A file or picture first
 * goes through fileFor(), which writes a picture to the share folder, and then each activity works
 * on that path. Clipboard and launcher activities report at once; Save As… reports when its file
 * dialog finishes.
 */
#include "dialog_share_sheet.h"

#include "platform/screens/screen.h"
#include "platform/system/output_file.h"
#include "platform/system/paths.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QProcess>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>

namespace velloria {

namespace {


// The match ignores case, so "JPG" and "jpeg" both give image/jpeg. Any other suffix falls back to
// generic binary.
QString mimeTypeFor(const QString &suffix)
{
    const QString lower = suffix.toLower();
    if (lower == u"png")
        return QStringLiteral("image/png");
    if (lower == u"jpg" || lower == u"jpeg")
        return QStringLiteral("image/jpeg");
    if (lower == u"pdf")
        return QStringLiteral("application/pdf");
    return QStringLiteral("application/octet-stream");
}

} // namespace

DialogShareSheet::DialogShareSheet(const QString &shareDir) : m_shareDir(shareDir) {}

Result<QString> DialogShareSheet::fileFor(const ShareItem &item) const
{
    if (item.isFile())
        return item.filePath;
    if (Paths::ensured(m_shareDir).isEmpty())
        return Error{tr("Could not create %1.").arg(m_shareDir)};
    // The file name depends only on the suffix, so sharing another picture of the same type
    // overwrites the earlier file.
    const QString path = m_shareDir + QStringLiteral("/Velloria.") + item.imageSuffix.toLower();
    if (std::optional<Error> error = OutputFile::save(path, item.imageData))
        return *error;
    return path;
}

void DialogShareSheet::copyToClipboard(const ShareItem &item, const QString &path)
{
    auto *mime = new QMimeData;
    // The file's address is always set. The bytes are added under their MIME type, and a picture
    // is also added as image data for applications that paste images.
    mime->setUrls({QUrl::fromLocalFile(path)});
    if (item.isFile()) {
        QFile file(path);
        // If the file cannot be opened, only the address is placed on the clipboard.
        if (file.open(QIODevice::ReadOnly))
            mime->setData(mimeTypeFor(QFileInfo(path).suffix()), file.readAll());
    } else {
        mime->setData(mimeTypeFor(item.imageSuffix), item.imageData);
        mime->setImageData(QImage::fromData(item.imageData));
    }
    // The clipboard takes ownership of the QMimeData.
    QApplication::clipboard()->setMimeData(mime);
}

QStringList DialogShareSheet::emailArguments(const QString &path)
{
    return {QStringLiteral("--attach"), path};
}

void DialogShareSheet::copyLinkToClipboard(const QUrl &url)
{
    auto *mime = new QMimeData;
    mime->setUrls({url});
    mime->setText(url.toString());
    QApplication::clipboard()->setMimeData(mime);
}

QStringList DialogShareSheet::linkEmailArguments(const QUrl &url)
{
    return textEmailArguments(url.toString());
}

QStringList DialogShareSheet::textEmailArguments(const QString &text)
{
    return {QStringLiteral("--utf8"), QStringLiteral("--body"), text};
}

void DialogShareSheet::present(QWidget *over, const ShareItem &item, Completion completion)
{
    auto *dialog = new QDialog(over);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(over ? Qt::WindowModal : Qt::ApplicationModal);
    dialog->setPalette(Screen::lightPalette());
    dialog->setWindowTitle(tr("Share"));
    dialog->setObjectName(QStringLiteral("shareSheet"));

    auto *layout = new QVBoxLayout(dialog);
    const QString name = item.isText()   ? item.text.simplified()
                         : item.isLink() ? item.url.toString()
                         : item.isFile() ? QFileInfo(item.filePath).fileName()
                                         : QStringLiteral("Velloria.") + item.imageSuffix.toLower();
    auto *nameLbl = new QLabel(dialog);
    // Long names are cut at 320 px with an ellipsis, so the dialog keeps its width.
    nameLbl->setText(nameLbl->fontMetrics().elidedText(name, Qt::ElideRight, 320));
    layout->addWidget(nameLbl);

    // The completion runs once: when an activity ends, or when the sheet is closed without one.
    auto report = std::make_shared<Completion>(std::move(completion));
    auto finish = [report](bool completed) {
        if (*report)
            std::exchange(*report, Completion())(completed);
    };

    const std::pair<Activity, QString> activities[] = {
        {Activity::Copy, tr("Copy")},
        {Activity::SaveAs, tr("Save As…")},
        {Activity::Open, tr("Open")},
        {Activity::Email, tr("E-mail")},
    };
    for (const auto &[activity, title] : activities) {
        // Links and texts have no Save As, and texts have no Open.
        if ((item.isLink() || item.isText()) && activity == Activity::SaveAs)
            continue;
        if (item.isText() && activity == Activity::Open)
            continue;
        auto *button = new QPushButton(title, dialog);
        button->setObjectName(title);
        layout->addWidget(button);
        QObject::connect(button, &QPushButton::clicked, dialog,
                         [this, dialog, over, item, finish, activity = activity] {
                             // The sheet is hidden and deleted rather than rejected, so the
                             // rejected handler does not report false. The outcome comes from the
                             // activity's own done.
                             dialog->hide();
                             perform(activity, over, item, finish);
                             dialog->deleteLater();
                         });
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, dialog);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // Cancel, Escape or closing the window reports false.
    QObject::connect(dialog, &QDialog::rejected, dialog, [finish] { finish(false); });
    dialog->open();
}

void DialogShareSheet::perform(Activity activity, QWidget *over, const ShareItem &item,
                               const std::function<void(bool)> &done) const
{
    // Text and links are handled before fileFor(), so sharing them never writes a file.
    if (item.isText()) {
        performOnText(activity, item.text, done);
        return;
    }
    if (item.isLink()) {
        performOnLink(activity, item.url, done);
        return;
    }
    const Result<QString> path = fileFor(item);
    // If the file cannot be written, the activity is reported as not done and a warning is logged.
    if (!path) {
        qWarning("Sharing failed: %s", qUtf8Printable(path.error().message));
        done(false);
        return;
    }
    switch (activity) {
    case Activity::Copy:
        copyToClipboard(item, *path);
        done(true);
        return;
    case Activity::SaveAs:
        saveAs(over, *path, done);
        return;
    case Activity::Open:
        done(QDesktopServices::openUrl(QUrl::fromLocalFile(*path)));
        return;
    case Activity::Email:
        // done reports whether xdg-email could be started, not whether a message was sent.
        done(QProcess::startDetached(QStringLiteral("xdg-email"), emailArguments(*path)));
        return;
    }
}

void DialogShareSheet::performOnLink(Activity activity, const QUrl &url,
                                     const std::function<void(bool)> &done) const
{
    switch (activity) {
    case Activity::Copy:
        copyLinkToClipboard(url);
        done(true);
        return;
    case Activity::Open:
        done(QDesktopServices::openUrl(url));
        return;
    case Activity::Email:
        done(QProcess::startDetached(QStringLiteral("xdg-email"), linkEmailArguments(url)));
        return;
    case Activity::SaveAs:
        break;
    }
    // Save As has no meaning for a link, so it is reported as not done.
    done(false);
}

void DialogShareSheet::performOnText(Activity activity, const QString &text,
                                     const std::function<void(bool)> &done)
{
    switch (activity) {
    case Activity::Copy:
        QApplication::clipboard()->setText(text);
        done(true);
        return;
    case Activity::Email:
        done(QProcess::startDetached(QStringLiteral("xdg-email"), textEmailArguments(text)));
        return;
    case Activity::SaveAs:
    case Activity::Open:
        break;
    }
    done(false);
}

void DialogShareSheet::saveAs(QWidget *over, const QString &path,
                              const std::function<void(bool)> &done)
{
    // The suggested name is the file's name alone, so the dialog starts in its default folder.
    auto *dialog = new QFileDialog(over, tr("Save As"), QFileInfo(path).fileName());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension gets the source file's extension.
    dialog->setDefaultSuffix(QFileInfo(path).suffix());
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [path, done](const QString &to) {
        QFile from(path);
        std::optional<Error> error;
        // The shared file's bytes are copied to the chosen name. A read or write failure is logged
        // and reported as not done.
        if (from.open(QIODevice::ReadOnly))
            error = OutputFile::save(to, from.readAll());
        else
            error = Error{from.errorString()};
        if (error)
            qWarning("Saving %s failed: %s", qUtf8Printable(to), qUtf8Printable(error->message));
        done(!error);
    });
    // Cancelling the save reports false, so the share completion still runs once.
    QObject::connect(dialog, &QFileDialog::rejected, dialog, [done] { done(false); });
    dialog->open();
}

} // namespace velloria
