/*
 * Finds {{…}} fields in card texts, matches them to guest-list columns and fills them in.
 * forEachField scans out each field's span and trimmed name. namesIn, missing and fill build on
 * that scan, and every comparison goes through keyOf, so names that differ only in case or
 * whitespace count as one field.
 */
#include "guest_fields.h"

#include <QHash>
#include <QSet>

namespace velloria {

namespace {

const QString Open = QStringLiteral("{{");
const QString Close = QStringLiteral("}}");

QString keyOf(QStringView name)
{
    QString key;
    key.reserve(name.size());
    for (const QChar c : name) {
        if (!c.isSpace())
            key.append(c);
    }
    // All whitespace is dropped, not just the ends: " First Name " and "firstname" give the same
    // key.
    return key.toCaseFolded();
}

struct Field {
    qsizetype start = 0; // of the opening braces
    qsizetype end = 0;   // past the closing braces
    QString name;        // trimmed
};

// Every field of the text in order. A field is the innermost `{{…}}`: the first closing braces
// and the last opening braces before them, so `{{{Name}}}` is a field in braces; braces that
// enclose only blanks, and braces left open, are text.
template <typename Visit>
void forEachField(const QString &text, Visit visit)
{
    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype close = text.indexOf(Close, from);
        if (close < 0)
            return;
        // The opening braces must end by close, so the search starts at close - 2. With fewer than
        // two characters since from there is no room for them, and a negative start would make
        // lastIndexOf count from the end.
        const qsizetype open = close - from >= 2 ? text.lastIndexOf(Open, close - 2) : -1;
        // This keeps braces used by the previous field out. For "{{{Name}}}" the first "}}" is at
        // 7 and the last "{{" before it at 1, so the field spans 1 to 9 and the outer braces stay
        // text.
        if (open >= from) {
            const QString name = text.sliced(open + 2, close - open - 2).trimmed();
            if (!name.isEmpty())
                visit(Field{open, close + 2, name});
        }
        from = close + 2;
    }
}

} // namespace

QStringList GuestFields::namesIn(const QString &text)
{
    QStringList names;
    QSet<QString> seen;
    forEachField(text, [&](const Field &field) {
        if (!seen.contains(keyOf(field.name))) {
            seen.insert(keyOf(field.name));
            names.append(field.name);
        }
    });
    return names;
}

QStringList GuestFields::namesIn(const Card &card)
{
    QStringList names;
    QSet<QString> seen;
    for (const CardElement &element : card.elements) {
        if (!element.text)
            continue;
        const QStringList inText = namesIn(*element.text);
        for (const QString &name : inText) {
            if (!seen.contains(keyOf(name))) {
                seen.insert(keyOf(name));
                names.append(name);
            }
        }
    }
    return names;
}

QStringList GuestFields::missing(const QStringList &names, const QStringList &columns)
{
    QSet<QString> keys;
    for (const QString &column : columns)
        keys.insert(keyOf(column));
    QStringList missing;
    for (const QString &name : names) {
        if (!keys.contains(keyOf(name)))
            missing.append(name);
    }
    return missing;
}

QString GuestFields::fill(const QString &text, const QStringList &columns, const QStringList &row)
{
    QHash<QString, qsizetype> columnOf;
    // Going from last to first lets the first of two columns with the same key win, since each
    // insert overwrites.
    for (qsizetype i = columns.size() - 1; i >= 0; --i)
        columnOf.insert(keyOf(columns.at(i)), i);
    QString filled;
    qsizetype copied = 0;
    forEachField(text, [&](const Field &field) {
        const auto column = columnOf.constFind(keyOf(field.name));
        // Leaving copied unchanged keeps an unmatched field, which goes out with the next slice.
        if (column == columnOf.cend())
            return;
        filled.append(QStringView(text).sliced(copied, field.start - copied));
        filled.append(row.value(*column));
        copied = field.end;
    });
    filled.append(QStringView(text).sliced(copied));
    return filled;
}

} // namespace velloria
