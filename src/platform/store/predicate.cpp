/*
 * Parses a predicate format once, in the constructor, into comparisons or an error kept in
 * m_comparisons. The Tokenizer yields one token per call. parse expects the pattern name, equals,
 * placeholder, repeated and joined by AND, and pairs the nth placeholder with the nth argument.
 * Arguments are read only as values, never copied into text.
 */
#include "predicate.h"

namespace velloria {

namespace {

enum class TokenKind { Name, Equals, Placeholder, And, End, Invalid };

struct Token {
    TokenKind kind;
    QString text;
};

// Splits a format into names, "==" (or "="), "%@" and AND (or "&&"); anything else is Invalid.
class Tokenizer {
public:
    explicit Tokenizer(const QString &format) : m_format(format) { }

    // Skips whitespace and then tries the symbols in order. == is tried before = so that it is not
    // read as two = tokens; for example, a=%@ yields Name a, Equals, Placeholder.
    Token next()
    {
        while (m_pos < m_format.size() && m_format.at(m_pos).isSpace())
            ++m_pos;
        if (m_pos >= m_format.size())
            return {TokenKind::End, {}};
        const QStringView rest = QStringView(m_format).mid(m_pos);
        for (const auto &[symbol, kind] :
             {std::pair{u"==", TokenKind::Equals}, std::pair{u"&&", TokenKind::And},
              std::pair{u"%@", TokenKind::Placeholder}, std::pair{u"=", TokenKind::Equals}}) {
            if (rest.startsWith(QStringView(symbol))) {
                m_pos += QStringView(symbol).size();
                return {kind, QString::fromUtf16(symbol)};
            }
        }
        const QChar first = rest.front();
        // Any other character that cannot start a name, such as a digit or a quote, becomes a
        // one-character Invalid token.
        if (!first.isLetter() && first != u'_') {
            ++m_pos;
            return {TokenKind::Invalid, QString(first)};
        }
        qsizetype end = m_pos;
        while (end < m_format.size()
               && (m_format.at(end).isLetterOrNumber() || m_format.at(end) == u'_'))
            ++end;
        const QString word = m_format.mid(m_pos, end - m_pos);
        m_pos = end;
        // AND is recognised in any case, so a word like and or And can never be an attribute name.
        if (word.compare(u"AND", Qt::CaseInsensitive) == 0)
            return {TokenKind::And, word};
        return {TokenKind::Name, word};
    }

private:
    // A reference, so the format string must outlive the Tokenizer.
    const QString &m_format;
    qsizetype m_pos = 0;
};

Result<std::optional<QString>> argumentText(const QVariantList &arguments, qsizetype index)
{
    if (index >= arguments.size())
        return Error{QStringLiteral("the format has more %@ than the %1 argument(s) given")
                         .arg(arguments.size())};
    const QVariant &argument = arguments.at(index);
    // A null argument means the attribute is absent.
    if (argument.isNull())
        return std::optional<QString>();
    // Only a QString is accepted; an int 5, for example, fails as a non-text argument.
    if (argument.metaType().id() != QMetaType::QString)
        return Error{QStringLiteral("argument %1 is a %2, not text")
                         .arg(index + 1)
                         .arg(QString::fromLatin1(argument.metaType().name()))};
    return std::optional<QString>(argument.toString());
}

// Loops over comparisons until End. An empty format fails at once because its first token is End,
// not a name. With two arguments, title == %@ AND body = %@ gives two comparisons.
Result<QList<Predicate::Comparison>> parse(const QString &format, const QVariantList &arguments)
{
    const auto malformed = [&format](const QString &why) {
        return Error{QStringLiteral("malformed predicate \"%1\": %2").arg(format, why)};
    };
    Tokenizer tokens(format);
    QList<Predicate::Comparison> comparisons;
    for (;;) {
        const Token name = tokens.next();
        if (name.kind != TokenKind::Name)
            return malformed(QStringLiteral("expected an attribute name at \"%1\"").arg(name.text));
        const Token equals = tokens.next();
        if (equals.kind != TokenKind::Equals)
            return malformed(QStringLiteral("expected == after %1").arg(name.text));
        const Token placeholder = tokens.next();
        if (placeholder.kind != TokenKind::Placeholder)
            return malformed(QStringLiteral("expected %@ after %1 ==").arg(name.text));
        // The count so far is the index of this placeholder's argument: 0 for the first.
        auto value = argumentText(arguments, comparisons.size());
        if (!value)
            return malformed(value.error().message);
        comparisons.append({name.text, value.value()});

        const Token joiner = tokens.next();
        if (joiner.kind == TokenKind::End)
            break;
        if (joiner.kind != TokenKind::And)
            return malformed(QStringLiteral("expected AND or the end at \"%1\"").arg(joiner.text));
    }
    // Rejects extra arguments, for example 2 arguments for 1 %@.
    if (comparisons.size() != arguments.size())
        return malformed(QStringLiteral("%1 argument(s) given for %2 %@")
                             .arg(arguments.size())
                             .arg(comparisons.size()));
    return comparisons;
}

} // namespace

// Members are initialised in declaration order, so m_format and m_arguments are set before parse
// reads them.
Predicate::Predicate(QString format, QVariantList arguments)
    : m_format(std::move(format)),
      m_arguments(std::move(arguments)),
      m_comparisons(parse(m_format, m_arguments))
{
}

} // namespace velloria
