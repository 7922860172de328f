#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace velloria {

// Checks the catalog and every template document it implies, as the loader will read them: each
// template number has a document that decodes without a list the loader would drop, with a card
// colour, pictures that resolve to shipped art, and texts whose fonts resolve to installed faces;
// on the card built from it, every text stands out from what lies under it (CardLegibility) and
// no picture reaches into its letters. One readable line per problem, naming the place an author
// fixes: for shipped content the card description ("tools/templates/Birthday.toml, card 3 (\"Sweet
// cake\")") and the element as the description lists it ("background", "picture 2", "text 1").
class ContentValidator {
public:
    struct Report {
        QStringList problems;
        int templates = 0;
        int pictures = 0;
        int texts = 0;
    };
    // The bytes of the document resource with this name ("BirthdayJson3"), or nothing.
    using DocumentSource = std::function<std::optional<QByteArray>(const QString &resourceName)>;

    static Report check(const std::optional<QByteArray> &catalog, const DocumentSource &documents);
    // One template document given as a file (an author's work before it ships).
    static Report checkDocument(const QString &file, const QByteArray &bytes);
    // The catalog and documents shipped in the app's resources.
    static Report checkShipped();
};

} // namespace velloria
