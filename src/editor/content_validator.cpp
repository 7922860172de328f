#include "content_validator.h"

#include "catalog/asset_addresses.h"
#include "catalog/catalog_decoder.h"
#include "parse_decimal.h"
#include "platform/system/font_resolver.h"
#include "platform/system/resources.h"
#include "template_document_decoder.h"

namespace velloria {

using namespace templatedoc;

namespace {

const QString JsonExtension = QStringLiteral("json");

bool isNumber(const Text &text)
{
    return text && parseDecimal(*text);
}

bool hasFourNumbers(const std::optional<Rect> &rect)
{
    return rect && isNumber(rect->x) && isNumber(rect->y) && isNumber(rect->width)
           && isNumber(rect->height);
}

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// The problems of one decoded document; file names it in every line.
class DocumentCheck {
public:
    DocumentCheck(const QString &file, ContentValidator::Report &report)
        : m_file(file), m_report(report)
    {
    }

    void run(const LogoClass &root)
    {
        const std::optional<View> view =
            root.document && root.document->objects ? root.document->objects->view : std::nullopt;
        if (!view) {
            problem(QStringLiteral("has no card view (document.objects.view)"));
            return;
        }
        if (view->color
            && !(isNumber(view->color->red) && isNumber(view->color->green)
                 && isNumber(view->color->blue)))
            problem(QStringLiteral("card colour needs red, green and blue numbers"));
        if (!view->subviews) {
            problem(QStringLiteral("has no pictures or texts (document.objects.view.subviews)"));
            return;
        }
        const QList<ImageView> pictures = view->subviews->imageView.value_or(QList<ImageView>());
        for (qsizetype i = 0; i < pictures.size(); ++i)
            checkPicture(i + 1, pictures.at(i));
        const QList<Label> texts = view->subviews->label.value_or(QList<Label>());
        for (qsizetype i = 0; i < texts.size(); ++i)
            checkText(i + 1, texts.at(i));
    }

private:
    void problem(const QString &what)
    {
        m_report.problems.append(m_file + QStringLiteral(": ") + what);
    }

    void checkPicture(qsizetype number, const ImageView &picture)
    {
        ++m_report.pictures;
        const QString which = QStringLiteral("picture %1").arg(number);
        if (!hasFourNumbers(picture.rect))
            problem(which + QStringLiteral(" needs a rectangle of four numbers"));
        const QString name = picture.image.value_or(QString());
        if (name.isEmpty())
            problem(which + QStringLiteral(" names no image"));
        else if (!velloria::Resources::hasImage(name))
            problem(which + QStringLiteral(" names ") + quoted(name)
                    + QStringLiteral(", which is no shipped picture"));
        else if (velloria::Resources::imageSize(name).isEmpty())
            problem(which + QStringLiteral(" names ") + quoted(name)
                    + QStringLiteral(", which does not render"));
    }

    void checkText(qsizetype number, const Label &text)
    {
        ++m_report.texts;
        const QString which = QStringLiteral("text %1 (%2)")
                                  .arg(number)
                                  .arg(quoted(text.text.value_or(QString()).section(u'\n', 0, 0)));
        if (!hasFourNumbers(text.rect))
            problem(which + QStringLiteral(" needs a rectangle of four numbers"));
        const std::optional<FontDescription> &font = text.fontDescription;
        if (!font || !font->name || !isNumber(font->pointSize)) {
            problem(which + QStringLiteral(" needs a font name and a point size"));
            return;
        }
        if (!FontResolver::font(*font->name))
            problem(which + QStringLiteral(" uses the font ") + quoted(*font->name)
                    + QStringLiteral(", which matches no installed face"));
    }

    QString m_file;
    ContentValidator::Report &m_report;
};

} // namespace

ContentValidator::Report ContentValidator::check(const std::optional<QByteArray> &catalog,
                                                 const DocumentSource &documents)
{
    Report report;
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
            for (qint64 n = 1; n <= category.count; ++n) {
                ++report.templates;
                const QString name = AssetAddresses::templateResourceName(category.catName, n);
                const QString file = name + QLatin1Char('.') + JsonExtension;
                const std::optional<QByteArray> bytes = documents(name);
                if (!bytes) {
                    report.problems.append(file + QStringLiteral(": missing (template %1 of %2)")
                                                      .arg(n)
                                                      .arg(quoted(category.catName)));
                    continue;
                }
                const Result<LogoClass> root = TemplateDocumentDecoder::decode(*bytes);
                if (!root) {
                    report.problems.append(file + QStringLiteral(": does not decode: ")
                                           + root.error().message);
                    continue;
                }
                DocumentCheck(file, report).run(*root);
            }
        }
    }
    return report;
}

ContentValidator::Report ContentValidator::checkShipped()
{
    const auto shippedDocument = [](const QString &name) {
        return velloria::Resources::data(name, JsonExtension);
    };
    return check(velloria::Resources::data(QStringLiteral("Categories"), JsonExtension),
                 shippedDocument);
}

} // namespace velloria
