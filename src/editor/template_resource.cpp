/*
 * Finds a category's numbered template resource, reads its bytes and turns them into a card by
 * decoding the document and building it at the default width. Each step that fails yields nothing.
 */
#include "template_resource.h"

#include "catalog/asset_addresses.h"
#include "editor_log.h"
#include "template_card_builder.h"
#include "template_document_decoder.h"
#include "platform/system/resources.h"

#include <QFile>

namespace velloria {

std::optional<QByteArray> TemplateResource::read(const QString &catName, qint64 number)
{
    const QString path =
        Resources::path(AssetAddresses::templateResourceName(catName, number), QStringLiteral("json"));
    // No resource path means no template, so nothing is returned and no warning is written.
    if (path.isEmpty())
        return std::nullopt;
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    // A failed open also leaves an error set, so it is warned about here just like a failed read.
    if (file.error() != QFileDevice::NoError) {
        qCWarning(lcEditor).noquote() << file.errorString();
        return std::nullopt;
    }
    return bytes;
}

std::optional<Card> TemplateResource::card(const QString &catName, qint64 number)
{
    const std::optional<QByteArray> bytes = read(catName, number);
    if (!bytes)
        return std::nullopt;
    const Result<templatedoc::LogoClass> root = TemplateDocumentDecoder::decode(*bytes);
    if (!root)
        return std::nullopt;
    Card card;
    TemplateCardBuilder::build(*root, Card::DefaultWidth, card);
    return card;
}

} // namespace velloria
