#pragma once

#include "platform/services/share_sheet.h"

#include "platform/system/result.h"

#include <QCoreApplication>
#include <QStringList>

namespace velloria {

// The share sheet as a small dialog: copy to the clipboard, save as…, open with the default
// application, or e-mail with the file attached (xdg-email). A picture held in memory is first
// written, byte for byte, to a file in `shareDir` so the other applications can take it. A web
// address is copied, opened in the browser or e-mailed as the message's text; it has no Save As.
// A text is copied exactly or e-mailed as the message's body.
class DialogShareSheet : public ShareSheet {
    Q_DECLARE_TR_FUNCTIONS(DialogShareSheet)

public:
    enum class Activity { Copy, SaveAs, Open, Email };

    explicit DialogShareSheet(const QString &shareDir);

    void present(QWidget *over, const ShareItem &item, Completion completion = {}) override;

    // The file the item is shared as: its own path, or the picture written to the share folder.
    Result<QString> fileFor(const ShareItem &item) const;
    // Puts the item on the clipboard: its file's address and its bytes under their own type.
    static void copyToClipboard(const ShareItem &item, const QString &path);
    static QStringList emailArguments(const QString &path);
    static void copyLinkToClipboard(const QUrl &url);
    static QStringList linkEmailArguments(const QUrl &url);
    static QStringList textEmailArguments(const QString &text);

private:
    // Runs the activity; `done` hears whether it was carried out (later, for Save As…).
    void perform(Activity activity, QWidget *over, const ShareItem &item,
                 const std::function<void(bool)> &done) const;
    void performOnLink(Activity activity, const QUrl &url,
                       const std::function<void(bool)> &done) const;
    static void performOnText(Activity activity, const QString &text,
                              const std::function<void(bool)> &done);
    static void saveAs(QWidget *over, const QString &path, const std::function<void(bool)> &done);

    QString m_shareDir;
};

} // namespace velloria
