#pragma once

#include "ai/ai_writer_categories.h"
#include "platform/screens/screen.h"

#include <QList>

class QFrame;
class QLabel;
class QLineEdit;

namespace velloria {

class AlertPresenter;
class CategoryGridView;

// The writer: fifteen writing categories, two to a row, each opening the prompt screen over the
// whole window, and a message bar whose send pushes the chat with the message as its question.
class AiWriterAssistantVC : public Screen {
    Q_OBJECT
public:
    static constexpr int ItemHeight = 155;
    static constexpr int PromptViewCornerRadius = 8;

    // `alerts` must outlive the screen.
    explicit AiWriterAssistantVC(AlertPresenter &alerts, QWidget *parent = nullptr);

    void viewDidLoad() override;

    const QList<AiWriterCategories> &categoriesData() const { return m_categoriesData; }
    CategoryGridView *collectionView() const { return m_collectionView; }
    QFrame *promptView() const { return m_promptView; }
    QLineEdit *promptTV() const { return m_promptTV; }
    QLabel *sendButton() const { return m_sendButton; }

    void didSelectItem(int row);
    void sendButtonTap();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openPrompt(const QString &heading, const QString &prompt);

    AlertPresenter &m_alerts;
    QList<AiWriterCategories> m_categoriesData;
    CategoryGridView *m_collectionView;
    QFrame *m_promptView;
    QLineEdit *m_promptTV;
    QLabel *m_sendButton;
};

} // namespace velloria
