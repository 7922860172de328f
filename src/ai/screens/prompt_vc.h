#pragma once

#include "platform/screens/screen.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QVariantAnimation;

namespace velloria {

class AlertPresenter;

// The prompt screen of a writer category: its picture and heading over a text view for the
// subject, which starts with a grey placeholder. Generate puts the category's prefix before the
// subject and presents the answer screen; Back closes the screen. While the on-screen keyboard is
// up, the screen shifts up so the text view stays visible.
class PromptVC : public Screen {
    Q_OBJECT
public:
    static constexpr int CornerRadius = 5;
    static constexpr int FeatureSide = 120;
    static constexpr int KeyboardShiftMs = 300;
    static inline const QColor PlaceholderColor = QColor(Qt::lightGray);

    // `alerts` must outlive the screen.
    explicit PromptVC(AlertPresenter &alerts, QWidget *parent = nullptr);

    QString heading() const { return m_heading; }
    void setHeading(const QString &heading) { m_heading = heading; }
    QString prompt() const { return m_prompt; }
    void setPrompt(const QString &prompt) { m_prompt = prompt; }

    void viewDidLoad() override;

    void generateBtnPressed();
    void backBtnPressed();
    void textViewDidBeginEditing();
    void textViewDidEndEditing();

    QLabel *featureImage() const { return m_featureImage; }
    QLabel *headingLbl() const { return m_headingLbl; }
    QPlainTextEdit *promptTV() const { return m_promptTV; }
    QPushButton *generatebtn() const { return m_generatebtn; }
    QToolButton *backBtn() const { return m_backBtn; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void setTextColor(const QColor &color);
    void keyboardChanged();
    void applyShift(int shift);

    AlertPresenter &m_alerts;
    QString m_heading;
    QString m_prompt;
    int m_shift = 0;

    QToolButton *m_backBtn;
    QLabel *m_featureImage;
    QLabel *m_headingLbl;
    QPlainTextEdit *m_promptTV;
    QPushButton *m_generatebtn;
    QVariantAnimation *m_shiftAnimation;
};

} // namespace velloria
