/*
 * Implements "cards list". It opens the card store in the folder given by the environment's paths
 * and prints each entry the store lists as one compact JSON object a line.
 */
#include "cards_command.h"

#include "cards/card_store.h"
#include "cards/card_summary.h"
#include "command_input.h"
#include "platform/json/json_writer.h"
#include "platform/system/paths.h"

namespace velloria::cli {

namespace {

const QString Usage = QStringLiteral("cards list");

// Keys are written in a fixed order: id, title, modified, template, file. A valid modification
// time is written in UTC as ISO with milliseconds; an invalid one becomes null, not an empty
// string.
QString entryLine(const CardEntry &entry)
{
    JsonWriter json;
    json.beginObject();
    json.key(u"id");
    json.writeString(entry.id);
    json.key(u"title");
    json.writeString(entry.title);
    json.key(u"modified");
    if (entry.modified.isValid())
        json.writeString(entry.modified.toUTC().toString(Qt::ISODateWithMs));
    else
        json.writeNull();
    json.key(u"template");
    CardSummary::writeOrigin(json, entry.origin);
    json.key(u"file");
    json.writeString(entry.file);
    json.endObject();
    return QString::fromUtf8(json.text());
}

int runCards(CliContext &context)
{
    // Exactly one argument, "list", is accepted; no arguments or any others are wrong usage.
    if (context.arguments != QStringList{QStringLiteral("list")})
        return wrongUsage(context, Usage);
    const CardStore store(CardStore::folderIn(Paths::fromEnvironment()));
    const QList<CardEntry> entries = store.list();
    // Entries print in the order store.list returns them; an empty store prints nothing and still
    // succeeds.
    for (const CardEntry &entry : entries)
        context.out << entryLine(entry) << '\n';
    return Success;
}

} // namespace

CliCommand cardsCommand()
{
    return {QStringLiteral("cards"),
            QStringLiteral("cards list            the kept cards, newest first, one JSON object a line"),
            runCards};
}

} // namespace velloria::cli
