#pragma once

#include "export/screens/print_choice.h"
#include "ui/corner_view.h"

class QComboBox;
class QLabel;
class QSpinBox;

namespace velloria {

class SwitchButton;

// The export screen's "Print-ready" switch and, while it is on, the options of a print-ready PDF:
// sheet, landscape and cards per sheet (only for sheets), bleed and crop marks, with the reason a
// sheet refuses them underneath.
class PrintOptionsView : public CornerView {
    Q_OBJECT
public:
    explicit PrintOptionsView(QWidget *parent = nullptr);

    PrintChoice choice() const { return m_choice; }
    // Shows the choice without announcing it.
    void setChoice(const PrintChoice &choice);
    // Shown in red under the options; empty hides it.
    void setRefusal(const QString &message);

    // Outlets.
    SwitchButton *printReadySwitch() const { return m_printReadySwitch; }
    QWidget *optionsView() const { return m_optionsView; }
    QComboBox *sheetBox() const { return m_sheetBox; }
    SwitchButton *landscapeSwitch() const { return m_landscapeSwitch; }
    QComboBox *perSheetBox() const { return m_perSheetBox; }
    QSpinBox *bleedBox() const { return m_bleedBox; }
    SwitchButton *cropMarksSwitch() const { return m_cropMarksSwitch; }
    QLabel *refusalLbl() const { return m_refusalLbl; }

signals:
    // A person changed an option.
    void choiceChanged();

private:
    QWidget *optionTile(const QString &caption, QWidget *control);
    void showChoice();
    void takeChoice();

    PrintChoice m_choice;
    SwitchButton *m_printReadySwitch;
    QWidget *m_optionsView;
    QComboBox *m_sheetBox;
    SwitchButton *m_landscapeSwitch;
    QComboBox *m_perSheetBox;
    QSpinBox *m_bleedBox;
    SwitchButton *m_cropMarksSwitch;
    QLabel *m_refusalLbl;
    QWidget *m_landscapeTile = nullptr;
    QWidget *m_perSheetTile = nullptr;
    // Set while the widgets are being filled from the choice, so that is not taken as a change.
    bool m_showing = false;
};

} // namespace velloria
