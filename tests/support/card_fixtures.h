#pragma once

#include "editor/card.h"
#include "editor/template_card_builder.h"
#include "editor/template_document_decoder.h"
#include "editor/template_resource.h"

#include <QDir>

namespace velloria::test {

// A card with one line of text in the middle: bold, 300 x 80 points, at the given colours.
inline Card captionCard(const QString &caption, const QColor &textColor,
                        std::optional<QColor> cardColor = std::nullopt)
{
    Card card;
    card.background.color = cardColor;
    CardElement text;
    text.id = card.takeElementId();
    text.kind = CardElement::Kind::Text;
    text.size = QSizeF(300, 80);
    text.center = QPointF(187.5, 200);
    text.text = caption;
    text.font = FontSpec{QStringLiteral("OpenSans-Bold"), 40};
    text.textColor = textColor;
    card.elements.append(text);
    return card;
}

// The card a shipped template builds at the canvas width; an empty card when it does not open.
inline Card templateCard(const QString &catName, qint64 number)
{
    Card card;
    const Result<templatedoc::LogoClass> root = TemplateDocumentDecoder::decode(
        TemplateResource::read(catName, number).value_or(QByteArray()));
    if (root)
        TemplateCardBuilder::build(*root, Card::DefaultWidth, card);
    return card;
}

// One shipped template document ("BirthdayJson5") and the card it builds.
struct ShippedTemplate {
    QString name;
    Card card;
};

// Every shipped template, by resource name.
inline QList<ShippedTemplate> shippedTemplates()
{
    QList<ShippedTemplate> templates;
    const QFileInfoList documents = QDir(QStringLiteral(":/")).entryInfoList(
        {QStringLiteral("*Json*.json")}, QDir::Files, QDir::Name);
    for (const QFileInfo &document : documents) {
        const QString name = document.completeBaseName();
        const qsizetype at = name.lastIndexOf(u"Json");
        templates.append({name, templateCard(name.left(at), name.mid(at + 4).toLongLong())});
    }
    return templates;
}

} // namespace velloria::test
