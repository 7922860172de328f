#pragma once

#include "platform/screens/screen.h"
#include "platform/services/mail_composer.h"
#include "settings/screens/settings_services.h"
#include "settings/setting_cell_modal.h"

#include <QList>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace velloria {

class SettingsTableViewCell;

// The settings tab: a list of action rows, Rate us, Support and Share App, rebuilt each time the
// screen is about to be shown. A tap on a row runs the row's action.
class SettingsVC : public Screen {
    Q_OBJECT
public:
    static constexpr int RowHeight = 70;
    static constexpr int FooterHeight = 40;
    // Each row is drawn inside its bounds less this much at the top and the bottom, so
    // neighbouring rows stand 1 point apart.
    static constexpr qreal RowMaskInset = 0.5;

    explicit SettingsVC(SettingsServices services, QWidget *parent = nullptr);
    ~SettingsVC() override;

    // Outlet.
    QScrollArea *tableView() const { return m_tableView; }
    const QList<SettingCellModal> &settingsModal() const { return m_settingsModal; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // The table: one section of rows, and an empty footer label.
    int numberOfRows() const { return int(m_settingsModal.size()); }
    int heightForRow(int row) const;
    QLabel *footerLabel() const { return m_footerLbl; }
    void reloadData();
    // The row's cell as the list shows it now; null past the last row shown.
    SettingsTableViewCell *visibleCell(int row) const;
    void didSelectRow(int row);

    // The rows' actions.
    void rateApp();
    void sendSupportMail();
    void shareApp();
    // The mail program has the message, or could not be given it.
    void mailComposeDidFinish(MailComposeResult result);

private:
    void rebuildRows();
    void showEmailNotSetup();
    SettingsTableViewCell *dequeueReusableCell(int row);
    void willDisplay(SettingsTableViewCell &cell);

    SettingsServices m_services;
    QList<SettingCellModal> m_settingsModal;
    QScrollArea *m_tableView;
    QVBoxLayout *m_rowsLayout;
    QLabel *m_footerLbl;
    QList<SettingsTableViewCell *> m_cells;
    int m_shownRows = 0;
    bool m_checkingMail = false;
};

} // namespace velloria
