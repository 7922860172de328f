#include "font_resolver.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QRawFont>
#include <QStringDecoder>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>

namespace velloria {

namespace {

using Face = FontResolver::Face;

// One installed face with every family name fontconfig gives it ("Open Sans", "Open Sans Light").
struct Entry {
    Face face;
    QStringList families;
    bool outline = true; // TrueType or CFF: carries a name table Qt's raw font can read
};

QStringList fcStrings(FcPattern *pattern, const char *object)
{
    QStringList values;
    FcChar8 *value = nullptr;
    for (int i = 0; FcPatternGetString(pattern, object, i, &value) == FcResultMatch; ++i)
        values.append(QString::fromUtf8(reinterpret_cast<const char *>(value)));
    return values;
}

std::optional<Entry> entryFrom(FcPattern *pattern)
{
    Entry entry;
    entry.families = fcStrings(pattern, FC_FAMILY);
    const QStringList postScriptNames = fcStrings(pattern, FC_POSTSCRIPT_NAME);
    const QStringList files = fcStrings(pattern, FC_FILE);
    if (entry.families.isEmpty() || postScriptNames.isEmpty() || files.isEmpty())
        return std::nullopt;
    entry.face.postScriptName = postScriptNames.first();
    entry.face.family = entry.families.first();
    entry.face.style = fcStrings(pattern, FC_STYLE).value(0);
    entry.face.file = files.first();
    int weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
    int width = FC_WIDTH_NORMAL;
    FcPatternGetInteger(pattern, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(pattern, FC_SLANT, 0, &slant);
    FcPatternGetInteger(pattern, FC_WIDTH, 0, &width);
    entry.face.weight = FcWeightToOpenType(weight);
    entry.face.italic = slant != FC_SLANT_ROMAN;
    entry.face.stretch = width;
    const QString format = fcStrings(pattern, FC_FONTFORMAT).value(0);
    entry.outline = format == u"TrueType" || format == u"CFF";
    return entry;
}

// Every installed face, read once: fontconfig's own matching always answers with some font, so
// names are compared here instead.
const QList<Entry> &installedFaces()
{
    static const QList<Entry> faces = [] {
        QList<Entry> list;
        FcPattern *all = FcPatternCreate();
        FcObjectSet *objects =
            FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_POSTSCRIPT_NAME, FC_FILE, FC_WEIGHT, FC_SLANT,
                             FC_WIDTH, FC_FONTFORMAT, static_cast<char *>(nullptr));
        if (FcFontSet *set = FcFontList(nullptr, all, objects)) {
            for (int i = 0; i < set->nfont; ++i) {
                if (auto entry = entryFrom(set->fonts[i]))
                    list.append(*entry);
            }
            FcFontSetDestroy(set);
        }
        FcObjectSetDestroy(objects);
        FcPatternDestroy(all);
        // The same face often exists in several files (OpenType and Type 1 copies): prefer the one
        // with a name table, then a stable order.
        std::sort(list.begin(), list.end(), [](const Entry &a, const Entry &b) {
            if (a.outline != b.outline)
                return a.outline;
            return a.face.file < b.face.file;
        });
        return list;
    }();
    return faces;
}

int distanceFromRegular(const Face &face)
{
    return (face.italic ? 10000 : 0) + std::abs(face.stretch - QFont::Unstretched) * 10
           + std::abs(face.weight - QFont::Normal);
}

std::optional<Face> byPostScriptName(const QString &name, Qt::CaseSensitivity sensitivity)
{
    for (const Entry &entry : installedFaces()) {
        if (entry.face.postScriptName.compare(name, sensitivity) == 0)
            return entry.face;
    }
    return std::nullopt;
}

std::optional<Face> byFamily(const QString &name)
{
    const Entry *best = nullptr;
    for (const Entry &entry : installedFaces()) {
        if (!entry.families.contains(name, Qt::CaseInsensitive))
            continue;
        if (!best || distanceFromRegular(entry.face) < distanceFromRegular(best->face))
            best = &entry;
    }
    return best ? std::optional<Face>(best->face) : std::nullopt;
}

QString decodeName(const QByteArray &bytes, int platform, int encoding)
{
    if (platform == 0 || platform == 3) {
        QStringDecoder utf16(QStringDecoder::Utf16BE);
        return utf16(bytes);
    }
    if (platform == 1 && encoding == 0)
        return QString::fromLatin1(bytes);
    return {};
}

// The PostScript name (name id 6) from an sfnt 'name' table, checking every offset against the
// table's size.
QString postScriptNameIn(const QByteArray &table)
{
    const auto u16 = [&table](qsizetype at) {
        return at >= 0 && at + 2 <= table.size()
                   ? (uchar(table.at(at)) << 8) | uchar(table.at(at + 1))
                   : -1;
    };
    const int count = u16(2);
    const int storage = u16(4);
    if (count < 0 || storage < 0)
        return {};
    for (int i = 0; i < count; ++i) {
        const qsizetype record = 6 + 12 * qsizetype(i);
        const int offset = u16(record + 10);
        if (offset < 0)
            return {};
        const int length = u16(record + 8);
        const qsizetype start = qsizetype(storage) + offset;
        if (u16(record + 6) != 6 || start + length > table.size())
            continue;
        const QString name =
            decodeName(table.mid(start, length), u16(record), u16(record + 2));
        if (!name.isEmpty())
            return name;
    }
    return {};
}

QFont requestFor(const QString &family, const Face &face, bool withStyleName)
{
    QFont font;
    font.setFamilies({family});
    font.setWeight(QFont::Weight(face.weight));
    font.setItalic(face.italic);
    font.setStretch(face.stretch);
    if (withStyleName)
        font.setStyleName(face.style);
    return font;
}

// Whether Qt draws the font with exactly this face. Checked at a whole pixel size, since Qt
// reports a point size that does not land on a whole pixel as inexact.
bool drawsFace(const QFont &font, const Face &face)
{
    QFont probe(font);
    probe.setPixelSize(48);
    const QFontInfo info(probe);
    if (!info.exactMatch())
        return false;
    const QString drawn = FontResolver::drawnPostScriptName(probe);
    if (!drawn.isEmpty())
        return drawn == face.postScriptName;
    return info.family().compare(font.families().value(0), Qt::CaseInsensitive) == 0
           && info.styleName() == face.style;
}

// The names Qt may list this family under: plain, and qualified by foundry ("Nimbus Sans [urw]")
// when copies of the family come from several foundries.
QStringList qtFamilyNames(const QString &family)
{
    QStringList names{family};
    const QString qualified = family + QStringLiteral(" [");
    const QStringList known = QFontDatabase::families();
    for (const QString &name : known) {
        if (name.startsWith(qualified, Qt::CaseInsensitive))
            names.append(name);
    }
    return names;
}

std::optional<QFont> selectAmong(const QStringList &families, const Face &face)
{
    for (const QString &family : families) {
        for (const bool withStyleName : {false, true}) {
            const QFont font = requestFor(family, face, withStyleName);
            if (drawsFace(font, face))
                return font;
        }
    }
    return std::nullopt;
}

// Qt lists installed faces under fontconfig's family names; when it does not select this one by
// family and traits (two faces with equal traits, or a face Qt has not listed), the file itself
// is registered with Qt and asked for by the family Qt reports for it. Runs under font()'s lock.
std::optional<QFont> selectFace(const Face &face)
{
    if (auto font = selectAmong(qtFamilyNames(face.family), face))
        return font;
    static QHash<QString, QStringList> familiesOfFile;
    auto it = familiesOfFile.find(face.file);
    if (it == familiesOfFile.end()) {
        const int id = QFontDatabase::addApplicationFont(face.file);
        it = familiesOfFile.insert(face.file, id < 0 ? QStringList()
                                                     : QFontDatabase::applicationFontFamilies(id));
    }
    const QStringList families = *it;
    for (const QString &family : families) {
        if (auto font = selectAmong(qtFamilyNames(family), face))
            return font;
    }
    return std::nullopt;
}

} // namespace

std::optional<FontResolver::Face> FontResolver::face(const QString &name)
{
    if (name.trimmed().isEmpty())
        return std::nullopt;
    static QMutex mutex;
    static QHash<QString, std::optional<Face>> cache;
    const QMutexLocker lock(&mutex);
    if (const auto it = cache.constFind(name); it != cache.cend())
        return *it;
    std::optional<Face> found = byPostScriptName(name, Qt::CaseSensitive);
    if (!found)
        found = byPostScriptName(name, Qt::CaseInsensitive);
    if (!found)
        found = byFamily(name);
    if (!found) {
        // Names that designs use for faces this system does not ship map to the installed face
        // made to the same metrics, and to that face only.
        static const QHash<QString, QString> metricAliases{
            {QStringLiteral("helvetica"), QStringLiteral("LiberationSans")},
        };
        const QString alias = metricAliases.value(name.toLower());
        if (!alias.isEmpty())
            found = byPostScriptName(alias, Qt::CaseSensitive);
    }
    cache.insert(name, found);
    return found;
}

std::optional<QFont> FontResolver::font(const QString &name, qreal pointSize)
{
    static QMutex mutex;
    static QHash<QString, std::optional<QFont>> cache;
    std::optional<QFont> font;
    {
        const QMutexLocker lock(&mutex);
        if (const auto it = cache.constFind(name); it != cache.cend()) {
            font = *it;
        } else {
            if (const std::optional<Face> found = face(name))
                font = selectFace(*found);
            cache.insert(name, font);
        }
    }
    if (font && pointSize > 0)
        font->setPointSizeF(pointSize);
    return font;
}

QString FontResolver::drawnPostScriptName(const QFont &font)
{
    return postScriptNameIn(QRawFont::fromFont(font).fontTable("name"));
}

} // namespace velloria
