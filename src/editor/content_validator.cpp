/*
 * Checks a category catalog and every template document it implies, and collects one text line per
 * problem plus counts in a Report. check decodes the catalog and walks each category's card
 * numbers from 1 to its count. It fetches each document through the given DocumentSource and hands
 * the bytes to checkDocumentBytes. That function decodes them, reports lists the decoder dropped,
 * and runs a DocumentCheck on the result. DocumentCheck checks the view's colour, pictures and
 * texts, and only when these added no problems does it build the card and measure legibility.
 * checkDocument and checkShipped are two entry points that feed the same path.
 */
#include "content_validator.h"

#include "card_legibility.h"
#include "catalog/asset_addresses.h"
#include "catalog/catalog_decoder.h"
#include "parse_decimal.h"
#include "platform/system/font_resolver.h"
#include "platform/system/resources.h"
#include "template_card_builder.h"
#include "template_document_decoder.h"

#include <QHash>

#include <cmath>

namespace velloria {

using namespace templatedoc;

namespace {

// Appended to resource names in missing-document messages and passed to Resources::data when
// reading shipped documents.
const QString JsonExtension = QStringLiteral("json");

// An absent field and a string that parseDecimal rejects both count as not a number.
bool isNumber(const Text &text)
{
    return text && parseDecimal(*text);
}

// A missing rectangle fails, and so does one where any of x, y, width or height does not parse.
bool hasFourNumbers(const std::optional<Rect> &rect)
{
    return rect && isNumber(rect->x) && isNumber(rect->y) && isNumber(rect->width)
           && isNumber(rect->height);
}

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Shipped cards are written as card descriptions, which tools/make_templates.py turns into the
// documents: problems name the description an author edits, not the generated file.
QString cardDescription(const QString &catName, qint64 number)
{
    // For example, category "Birthday" and number 3 give "tools/templates/Birthday.toml, card 3".
    return QStringLiteral("tools/templates/%1.toml, card %2").arg(catName).arg(number);
}

// The problems of one decoded document; where names it at the start of every line. Elements are
// named as a card description lists them: the background, then pictures and texts from 1.
class DocumentCheck {
public:
    // m_problemsBefore records how many lines the shared report already holds, so run can tell
    // whether this document added any.
    DocumentCheck(const QString &where, ContentValidator::Report &report)
        : m_where(where), m_report(report), m_problemsBefore(report.problems.size())
    {
    }

    void run(const LogoClass &root)
    {
        // A missing link anywhere in document, objects and view counts as no view.
        const std::optional<View> view =
            root.document && root.document->objects ? root.document->objects->view : std::nullopt;
        if (!view) {
            problem(QStringLiteral("has no card view (document.objects.view)"));
            return;
        }
        // An absent colour is accepted; only a colour that is present but has a non-numeric
        // channel is reported.
        if (view->color
            && !(isNumber(view->color->red) && isNumber(view->color->green)
                 && isNumber(view->color->blue)))
            problem(QStringLiteral("card colour needs red, green and blue numbers"));
        // This returns early, so with no subviews the check counts no pictures or texts and skips
        // legibility.
        if (!view->subviews) {
            problem(QStringLiteral("has no pictures or texts (document.objects.view.subviews)"));
            return;
        }
        // An absent list is treated as empty, and the same holds for the labels below.
        const QList<ImageView> pictures = view->subviews->imageView.value_or(QList<ImageView>());
        qsizetype pictureNumber = 0;
        for (const ImageView &picture : pictures) {
            // The loader takes a full-height picture for the card's background.
            const std::optional<QRectF> rect = TemplateCardBuilder::designRect(picture.rect);
            // A picture counts as the background only when its rectangle parses and its height
            // equals DesignHeight exactly; only the other pictures take a number. For example, a
            // background followed by two pictures is reported as "background", "picture 1",
            // "picture 2".
            const bool background = rect && rect->height() == DesignHeight;
            checkPicture(background ? QStringLiteral("background")
                                    : QStringLiteral("picture %1").arg(++pictureNumber),
                         picture);
        }
        const QList<Label> texts = view->subviews->label.value_or(QList<Label>());
        // Texts are numbered from 1 in label order, whatever the pictures are.
        for (qsizetype i = 0; i < texts.size(); ++i)
            checkText(i + 1, texts.at(i));
        // The card is only laid out once every element is sound, so what is measured is the card
        // the loader builds, without its console lines about skipped elements.
        if (m_report.problems.size() == m_problemsBefore)
            checkLegibility(root);
    }

private:
    // Writes lines as "where: what", for problems with the whole document.
    void problem(const QString &what)
    {
        m_report.problems.append(m_where + QStringLiteral(": ") + what);
    }

    // Writes lines as "where, element: what", for problems with one element.
    void problem(const QString &element, const QString &what)
    {
        m_report.problems.append(m_where + QStringLiteral(", ") + element + QStringLiteral(": ")
                                 + what);
    }

    // Runs only on a document with no structural problems, and reports each text under what it
    // lacks in contrast and each distinct art drawn on its letters.
    void checkLegibility(const LogoClass &root)
    {
        Card card;
        TemplateCardBuilder::build(root, Card::DefaultWidth, card);
        QHash<qsizetype, qsizetype> textNumbers; // element index to its number among the texts
        // Numbers the card's text elements 1, 2, … in element order. For example, elements [image,
        // text, image, text] map index 1 to text 1 and index 3 to text 2.
        for (qsizetype i = 0; i < card.elements.size(); ++i) {
            if (card.elements.at(i).kind == CardElement::Kind::Text)
                textNumbers.insert(i, textNumbers.size() + 1);
        }
        // A contrast of 4.49 against a required 4.5 prints as "has a contrast of 4.4:1 … it needs
        // 4.5:1".
        for (const CardLegibility::TextReading &reading : CardLegibility::read(card)) {
            const CardElement &text = card.elements.at(reading.element);
            const QString which = textName(textNumbers.value(reading.element), text.text);
            // Rounded down, so a text just short of the mark never reads as reaching it.
            if (reading.contrast < reading.requiredContrast)
                problem(which,
                        QStringLiteral("has a contrast of %1:1 with what lies under it; it "
                                       "needs %2:1")
                              .arg(std::floor(reading.contrast * 10) / 10, 0, 'f', 1)
                              .arg(reading.requiredContrast, 0, 'f', 1));
            QStringList arts; // the same art placed twice is one problem
            // picturesOnInk holds element indices; art names are kept in the order first seen.
            for (const qsizetype picture : reading.picturesOnInk) {
                const QString art = card.elements.at(picture).picture.artName;
                if (!arts.contains(art))
                    arts.append(art);
            }
            for (const QString &art : std::as_const(arts))
                problem(which, QStringLiteral("has the picture ") + quoted(art)
                                   + QStringLiteral(" drawn on its letters"));
        }
    }

    static QString textName(qsizetype number, const std::optional<QString> &text)
    {
        // Only the first line of the text is shown, and an absent text shows as empty quotes. For
        // example, "Happy\nBirthday" as text 2 gives text 2 ("Happy").
        return QStringLiteral("text %1 (%2)")
            .arg(number)
            .arg(quoted(text.value_or(QString()).section(u'\n', 0, 0)));
    }

    void checkPicture(const QString &which, const ImageView &picture)
    {
        // The picture is counted whether or not it has problems.
        ++m_report.pictures;
        if (!hasFourNumbers(picture.rect))
            problem(which, QStringLiteral("needs a rectangle of four numbers"));
        // A missing image name is treated as empty. Of the three image checks, only the first
        // failure is reported.
        const QString name = picture.image.value_or(QString());
        if (name.isEmpty())
            problem(which, QStringLiteral("names no image"));
        else if (!velloria::Resources::hasImage(name))
            problem(which, QStringLiteral("names ") + quoted(name)
                               + QStringLiteral(", which is no shipped picture"));
        else if (velloria::Resources::imageSize(name).isEmpty())
            problem(which, QStringLiteral("names ") + quoted(name)
                               + QStringLiteral(", which does not render"));
    }

    void checkText(qsizetype number, const Label &text)
    {
        // The text is counted whether or not it has problems.
        ++m_report.texts;
        const QString which = textName(number, text.text);
        if (!hasFourNumbers(text.rect))
            problem(which, QStringLiteral("needs a rectangle of four numbers"));
        const std::optional<FontDescription> &font = text.fontDescription;
        // A missing name or size ends the check here, since there is then no font to resolve. A
        // rectangle problem above can still be reported as well.
        if (!font || !font->name || !isNumber(font->pointSize)) {
            problem(which, QStringLiteral("needs a font name and a point size"));
            return;
        }
        // When the resolver finds no face for the name, the text is reported.
        if (!FontResolver::font(*font->name))
            problem(which, QStringLiteral("uses the font ") + quoted(*font->name)
                               + QStringLiteral(", which matches no installed face"));
    }

    // The document's name, which begins every line this check writes.
    QString m_where;
    // The report is shared with the caller and must outlive the check.
    ContentValidator::Report &m_report;
    // Set at construction to the number of lines the report held.
    qsizetype m_problemsBefore = 0;
};

// Decodes one document and checks it. where names it in every line, followed by the card's own
// name once the document decodes.
void checkDocumentBytes(const QString &where, const QByteArray &bytes,
                        ContentValidator::Report &report)
{
    // Collects the lists the decoder discarded even when decoding as a whole succeeds.
    QList<Error> dropped;
    const Result<LogoClass> root = TemplateDocumentDecoder::decode(bytes, &dropped);
    // A failed decode gives one line and ends there, so the document adds no picture or text
    // counts.
    if (!root) {
        report.problems.append(where + QStringLiteral(": does not decode: ") + root.error().message);
        return;
    }
    // The view's userLabel, when present, is appended in quotes, so later lines carry the card's
    // own name.
    QString namedWhere = where;
    const std::optional<Document> &document = root->document;
    if (document && document->objects && document->objects->view
        && document->objects->view->userLabel)
        namedWhere += QStringLiteral(" (") + quoted(*document->objects->view->userLabel) + u')';
    // The loader takes a list with one bad element as no list at all: every text of the card
    // would be gone without a word.
    for (const Error &error : dropped)
        report.problems.append(namedWhere + QStringLiteral(": a list the loader drops: ")
                               + error.message);
    // A temporary check runs at once and writes into the same report.
    DocumentCheck(namedWhere, report).run(*root);
}

} // namespace

// Any catalog failure returns a report with one problem and zero templates.
ContentValidator::Report ContentValidator::check(const std::optional<QByteArray> &catalog,
                                                 const DocumentSource &documents)
{
    Report report;
    // Used only as a name in messages.
    const QString catalogFile = QStringLiteral("Categories.json");
    if (!catalog) {
        report.problems.append(catalogFile + QStringLiteral(": missing"));
        return report;
    }
    const Result<CategoryModal> decoded = CatalogDecoder::decode(*catalog);
    if (!decoded) {
        report.problems.append(catalogFile + QStringLiteral(": does not decode: ")
                               + decoded.error().message);
        return report;
    }
    for (const ParentCategory &parent : decoded->parentCategories) {
        for (const Category &category : parent.categories) {
            // Card numbers run from 1 to count inclusive; a count of 0 or less gives no cards.
            for (qint64 n = 1; n <= category.count; ++n) {
                // Counted before the lookup, so missing documents are included in templates.
                ++report.templates;
                const QString name = AssetAddresses::templateResourceName(category.catName, n);
                const QString card = cardDescription(category.catName, n);
                const std::optional<QByteArray> bytes = documents(name);
                if (!bytes) {
                    // The message names the resource with ".json" appended.
                    report.problems.append(card + QStringLiteral(": its document %1.%2 is missing")
                                                      .arg(name, JsonExtension));
                    continue;
                }
                // Every document appends to the one report, so problems stay in catalog order.
                checkDocumentBytes(card, *bytes, report);
            }
        }
    }
    return report;
}

ContentValidator::Report ContentValidator::checkDocument(const QString &file,
                                                         const QByteArray &bytes)
{
    Report report;
    // The one file counts as a template even when it fails to decode.
    ++report.templates;
    checkDocumentBytes(file, bytes, report);
    return report;
}

ContentValidator::Report ContentValidator::checkShipped()
{
    // Shipped documents are read from the app's resources by resource name with the json
    // extension.
    const auto shippedDocument = [](const QString &name) {
        return velloria::Resources::data(name, JsonExtension);
    };
    // The catalog resource "Categories" is read the same way; if it is absent, the report holds
    // only "Categories.json: missing".
    return check(velloria::Resources::data(QStringLiteral("Categories"), JsonExtension),
                 shippedDocument);
}

} // namespace velloria
