/*
 * Builds the prompt screen and drives its three flows. The constructor lays out the widgets and
 * wires the buttons, the shift animation and the input method's keyboard signal. viewDidLoad reads
 * m_heading, so the heading must be set before it runs. Focus changes on the text view reach
 * eventFilter and swap the grey placeholder for black text and back. Generate turns m_prompt and
 * the typed text into an instruction, then either opens ResponseVC or shows the refusal. Keyboard
 * changes animate m_shift, which applyShift turns into layout margins.
 */
#include "prompt_vc.h"

#include "ai/screens/assistant_style.h"
#include "ai/screens/input_alert.h"
#include "ai/screens/response_vc.h"
#include "ai/writing_instructions.h"
#include "platform/system/resources.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputMethod>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace velloria {

namespace {

constexpr int Margin = 16;
constexpr int KeyboardGap = 20;

} // namespace

PromptVC::PromptVC(AlertPresenter &alerts, QWidget *parent)
    : Screen(parent),
      m_alerts(alerts),
      m_backBtn(AssistantStyle::backButton(this)),
      m_featureImage(new QLabel(this)),
      m_headingLbl(new QLabel(this)),
      m_promptTV(new QPlainTextEdit(this)),
      m_generatebtn(new QPushButton(tr("Generate"), this)),
      m_shiftAnimation(new QVariantAnimation(this))
{
    AssistantStyle::fillBackground(this);

    m_featureImage->setFixedSize(FeatureSide, FeatureSide);
    m_featureImage->setAlignment(Qt::AlignCenter);
    m_headingLbl->setAlignment(Qt::AlignCenter);
    m_headingLbl->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: 700;"));
    m_promptTV->setFrameShape(QFrame::NoFrame);
    m_promptTV->setMinimumHeight(160);
    m_promptTV->setAccessibleName(tr("Prompt"));
    m_generatebtn->setFixedHeight(50);
    m_generatebtn->setCursor(Qt::PointingHandCursor);
    m_shiftAnimation->setDuration(KeyboardShiftMs);
    m_shiftAnimation->setEasingCurve(QEasingCurve::OutCubic);

    auto *header = new QHBoxLayout;
    header->addWidget(m_backBtn);
    header->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(Margin, 12, Margin, 24);
    layout->setSpacing(14);
    layout->addLayout(header);
    layout->addWidget(m_featureImage, 0, Qt::AlignHCenter);
    layout->addWidget(m_headingLbl);
    layout->addWidget(m_promptTV, 1);
    layout->addWidget(m_generatebtn);

    connect(m_backBtn, &QToolButton::clicked, this, &PromptVC::backBtnPressed);
    connect(m_generatebtn, &QPushButton::clicked, this, &PromptVC::generateBtnPressed);
    // Each interpolated integer of the animation goes straight to applyShift, so the margins move
    // a step on every frame.
    connect(m_shiftAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { applyShift(value.toInt()); });
    // Any change of the keyboard rectangle recomputes the shift, both when the keyboard rises and
    // when it goes away.
    connect(QGuiApplication::inputMethod(), &QInputMethod::keyboardRectangleChanged, this,
            &PromptVC::keyboardChanged);
    // Routes the text view's FocusIn and FocusOut through eventFilter, which drives the
    // placeholder swap.
    m_promptTV->installEventFilter(this);
}

void PromptVC::viewDidLoad()
{
    m_promptTV->setStyleSheet(AssistantStyle::textArea("QPlainTextEdit", CornerRadius));
    m_generatebtn->setStyleSheet(AssistantStyle::accentButton(CornerRadius));
    // The picture is requested at FeatureSide times the device pixel ratio and then tagged with
    // that ratio, so it stays sharp in the fixed label. At ratio 2, for example, the image is
    // 240x240 pixels.
    const qreal ratio = devicePixelRatioF();
    QPixmap feature = QPixmap::fromImage(
        Resources::image(m_heading, QSize(FeatureSide, FeatureSide) * ratio));
    feature.setDevicePixelRatio(ratio);
    m_featureImage->setPixmap(feature);
    m_headingLbl->setText(WritingInstructions::shown(m_heading));
    m_promptTV->setPlainText(WritingInstructions::promptPlaceholder());
    setTextColor(PlaceholderColor);
}

bool PromptVC::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_promptTV) {
        if (event->type() == QEvent::FocusIn)
            textViewDidBeginEditing();
        else if (event->type() == QEvent::FocusOut)
            textViewDidEndEditing();
    }
    // Every event, watched or not, is passed on, so the text view still handles its own focus
    // changes.
    return Screen::eventFilter(watched, event);
}

void PromptVC::mousePressEvent(QMouseEvent *event)
{
    // A press that reaches the screen itself clears any focus. For the text view this fires
    // FocusOut, which may restore the placeholder.
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
    Screen::mousePressEvent(event);
}

void PromptVC::textViewDidBeginEditing()
{
    const QString text = m_promptTV->toPlainText();
    // A text equal to the placeholder counts as the placeholder and is cleared, so typing starts
    // in black on an empty view.
    if (text.isEmpty() || text == WritingInstructions::promptPlaceholder()) {
        m_promptTV->clear();
        setTextColor(Qt::black);
    }
}

void PromptVC::textViewDidEndEditing()
{
    // Only an empty view gets the placeholder back; whitespace typed by the person stays.
    if (m_promptTV->toPlainText().isEmpty()) {
        m_promptTV->setPlainText(WritingInstructions::promptPlaceholder());
        setTextColor(PlaceholderColor);
    }
}

void PromptVC::setTextColor(const QColor &color)
{
    QPalette palette = m_promptTV->palette();
    palette.setColor(QPalette::Text, color);
    m_promptTV->setPalette(palette);
}

void PromptVC::generateBtnPressed()
{
    // The view's raw text is passed even while it shows the placeholder. A refusal comes back as
    // an error whose message goes into the Input alert.
    const Result<QString> instruction =
        WritingInstructions::forPrompt(m_prompt, m_promptTV->toPlainText());
    if (!instruction)
        return InputAlert::present(m_alerts, this, instruction.error().message);
    ResponseVC::presentOver(this, instruction.value());
}

void PromptVC::backBtnPressed()
{
    dismiss(true);
}

void PromptVC::keyboardChanged()
{
    // The keyboard's rectangle is in the focused window's coordinates; the text view's bottom
    // (where the shift would leave it) should stay that far above it.
    const QInputMethod *input = QGuiApplication::inputMethod();
    // A target of 0 means no shift; it is also what a hidden keyboard or a screen without a window
    // gets.
    int target = 0;
    if (input->isVisible() && window()) {
        const QRectF keyboard = input->keyboardRectangle();
        // Adding m_shift undoes the current shift, so bottom is where the view sits unshifted.
        // Without it, a second keyboard change while shifted would measure from the already raised
        // position. Example: unshifted bottom 700, keyboard top 600, gap 20 gives a target of
        // 700+20-600 = 120. A keyboard top of 800 gives max(0, -80) = 0.
        const int bottom =
            m_promptTV->mapTo(window(), QPoint(0, m_promptTV->height())).y() + m_shift;
        if (!keyboard.isEmpty())
            target = std::max(0, bottom + KeyboardGap - int(keyboard.top()));
    }
    // Stopping first and starting from the current m_shift lets a new change take over
    // mid-animation without a jump.
    m_shiftAnimation->stop();
    m_shiftAnimation->setStartValue(m_shift);
    m_shiftAnimation->setEndValue(target);
    m_shiftAnimation->start();
}

void PromptVC::applyShift(int shift)
{
    m_shift = shift;
    // The top margin shrinks by shift while the bottom one grows by the same amount. The total
    // stays 36, so the contents slide up without resizing; a shift of 120 gives a top of -108 and
    // a bottom of 144.
    layout()->setContentsMargins(Margin, 12 - shift, Margin, 24 + shift);
}

} // namespace velloria
