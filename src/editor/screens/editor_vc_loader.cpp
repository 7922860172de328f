// EditorVC's loader: fills the canvas with the card the editor was opened for, from a shipped
// template document, a background picture at an address, or a picture to place as an element.

#include "editor_vc.h"

#include "catalog/asset_addresses.h"
#include "editor/editor_log.h"
#include "editor/screens/card_canvas.h"
#include "editor/screens/custom_image_view.h"
#include "editor/template_card_builder.h"
#include "editor/template_document_decoder.h"
#include "editor/template_resource.h"
#include "platform/net/http_client.h"
#include "platform/screens/progress_overlay.h"

#include <utility>

namespace velloria {

// Picks one source per call, in a fixed order: a card already loaded stops everything, an opened
// card comes before a template document, and a template document comes before an address. With no
// address nothing happens. With an address, the backgrounds flag decides whether the picture
// becomes the card's background or is placed as an element.
void EditorVC::loadTemplate()
{
    // Once any path has marked the card loaded, later calls do nothing, so a repeated call cannot
    // replace what is on the canvas.
    if (m_isTemplateLoaded)
        return;
    if (m_openedCard) {
        loadOpenedCard();
        return;
    }
    if (m_isJsonTypeTemplate) {
        loadJsonTemplate();
        return;
    }
    if (!m_thumbnailUrl)
        return;
    if (m_isFromBackgrounds)
        loadBackgroundPicture(*m_thumbnailUrl);
    else
        loadImageTemplate(*m_thumbnailUrl);
}

void EditorVC::loadJsonTemplate()
{
    // The template is found by category name and number. A missing resource or an undecodable
    // document returns quietly and leaves the card and flag untouched.
    const std::optional<QByteArray> bytes = TemplateResource::read(m_catName, m_templateNumb);
    if (!bytes)
        return;
    const Result<templatedoc::LogoClass> document = TemplateDocumentDecoder::decode(*bytes);
    if (!document)
        return;
    // The builder writes straight into m_card at the canvas width. The background is redrawn even
    // when the outcome is not loaded, so whatever background the builder set still shows.
    const TemplateCardBuilder::Outcome outcome =
        TemplateCardBuilder::build(*document, m_mainView->bounds().width(), m_card);
    refreshBackground();
    if (!outcome.isTemplateLoaded)
        return;
    m_isTemplateLoaded = true;
    // Each element the builder placed gets its sticker view, in the builder's order.
    for (const TemplateCardBuilder::Placed &placed : outcome.placed)
        addSticker(placed.id);
}

void EditorVC::loadOpenedCard()
{
    // The background is redrawn before the stickers are added. std::as_const keeps the range-for
    // from detaching the Qt list.
    m_card = *m_openedCard;
    refreshBackground();
    for (const CardElement &element : std::as_const(m_card.elements))
        addSticker(element.id);
    m_isTemplateLoaded = true;
}

void EditorVC::loadBackgroundPicture(const QString &address)
{
    // While a request is in flight a second call returns at once, so the overlay is shown once and
    // only one answer lands.
    if (m_isBackgroundLoading)
        return;
    // An address that gives no URL returns before the flag or the overlay is set, so there is
    // nothing to undo.
    const std::optional<QUrl> url = AssetAddresses::toUrl(address);
    if (!url)
        return;
    m_isBackgroundLoading = true;
    ProgressOverlay::show(this);
    // Read without holding up the screen; the answer is dropped once the editor is gone.
    m_http.get(*url, this, [this](Result<HttpResponse> response) {
        // Cleared on every answer, failures included, so a later call can start again.
        m_isBackgroundLoading = false;
        ProgressOverlay::hide(this);
        // A failed request, a non-success status or an undecodable body all give a null image, and
        // the card stays as it was.
        const QImage image = response && response->isSuccess()
            ? QImage::fromData(response->body)
            : QImage();
        if (!image.isNull()) {
            // Loaded once: coming back on screen must not cover a background the person has
            // changed since, while the history still holds that change.
            m_isTemplateLoaded = true;
            m_card.background.picture = Picture::fromBitmap(image, response->body);
            refreshBackground();
            noteLoadedAfterChange();
        }
        // Reads and clears the waiting flag in one step, so an export asked for during the load
        // runs exactly once, whether the picture arrived or not.
        if (std::exchange(m_isExportWaiting, false))
            exportbtnPressed();
    });
}

void EditorVC::loadImageTemplate(const QString &address)
{
    // The overlay goes up before the address is converted, so the conversion failure must take it
    // down again.
    ProgressOverlay::show(this);
    const std::optional<QUrl> url = AssetAddresses::toUrl(address);
    if (!url) {
        ProgressOverlay::hide(this);
        return;
    }
    // Each failure logs, hides the overlay and returns without setting m_isTemplateLoaded, so a
    // later loadTemplate tries again. Only a decoded image reaches addTemplateImage.
    m_http.get(*url, this, [this](Result<HttpResponse> response) {
        if (!response) {
            qCInfo(lcEditor).noquote()
                << QStringLiteral("Error downloading image: ") + response.error().message;
            ProgressOverlay::hide(this);
            return;
        }
        if (response->body.isEmpty()) {
            qCInfo(lcEditor).noquote() << QStringLiteral("Error: no data received");
            ProgressOverlay::hide(this);
            return;
        }
        const QImage image = QImage::fromData(response->body);
        if (image.isNull()) {
            qCInfo(lcEditor).noquote() << QStringLiteral("Error: could not create image from data");
            ProgressOverlay::hide(this);
            return;
        }
        ProgressOverlay::hide(this);
        addTemplateImage(Picture::fromBitmap(image, response->body));
        // Once the image is placed, a screen the editor has presented on top is closed.
        if (presentedScreen())
            dismiss(true);
    });
}

void EditorVC::addTemplateImage(const Picture &picture)
{
    // The square's side is the canvas height less TemplateImageInset, centred on the canvas
    // middle. A 400-high canvas gives a side of 400 minus the inset.
    m_isTemplateLoaded = true;
    const QPointF middle = m_mainView->bounds().center();
    const qreal side = m_mainView->bounds().height() - TemplateImageInset;
    CardElement element;
    element.kind = CardElement::Kind::Image;
    element.setFrame(QRectF(middle.x() - side / 2, middle.y() - side / 2, side, side));
    element.picture = picture;
    element.tintImageColor = QColor(Qt::black);
    m_selectedStickerView = addElement(std::move(element));
    updateSelection();
    noteLoadedAfterChange();
}

} // namespace velloria
