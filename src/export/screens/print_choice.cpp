/*
 * Turns the print-ready choice into PrintOptions and keeps it in UserDefaults under one key per
 * field. The sheet is stored by its name through a four-entry table, so stored values do not
 * depend on enum numbers. load starts from the struct's defaults and replaces a field only when
 * its stored value reads back valid and in range. save writes every field, including landscape and
 * perSheet while the page is card-sized, so a later load restores them.
 */
#include "print_choice.h"

#include "platform/system/user_defaults.h"

#include <array>
#include <utility>

namespace velloria {

namespace {

const QString ReadyKey = QStringLiteral("printReady");
const QString SheetKey = QStringLiteral("printSheet");
const QString LandscapeKey = QStringLiteral("printLandscape");
const QString PerSheetKey = QStringLiteral("printPerSheet");
const QString BleedKey = QStringLiteral("printBleedMm");
const QString CropMarksKey = QStringLiteral("printCropMarks");

// A stored bleed of 7 fails this bound, and load keeps the default 3.
constexpr int MaxBleedMm = 5;

const std::array<std::pair<PrintOptions::Sheet, QString>, 4> &sheetNames()
{
    static const std::array<std::pair<PrintOptions::Sheet, QString>, 4> names = {{
        {PrintOptions::Sheet::Card, QStringLiteral("Card")},
        {PrintOptions::Sheet::A4, QStringLiteral("A4")},
        {PrintOptions::Sheet::Letter, QStringLiteral("Letter")},
        {PrintOptions::Sheet::A5, QStringLiteral("A5")},
    }};
    return names;
}

bool boolOr(const UserDefaults &defaults, const QString &key, bool fallback)
{
    const QVariant value = defaults.value(key);
    // An absent key gives an invalid QVariant and so the fallback; any stored value otherwise goes
    // through QVariant's own bool conversion.
    return value.isValid() ? value.toBool() : fallback;
}

// An integer in [low, high] as written, or the fallback.
int intOr(const UserDefaults &defaults, const QString &key, int low, int high, int fallback)
{
    bool ok = false;
    const int value = defaults.value(key).toInt(&ok);
    return ok && value >= low && value <= high ? value : fallback;
}

} // namespace

PrintOptions PrintChoice::options() const
{
    if (!printReady)
        return PrintOptions();
    PrintOptions options;
    options.bleedMm = bleedMm;
    options.cropMarks = cropMarks;
    options.sheet = sheet;
    // A card-sized page leaves landscape and perSheet as PrintOptions constructs them, though the
    // choice still holds the person's values.
    if (sheet != PrintOptions::Sheet::Card) {
        options.landscape = landscape;
        options.perSheet = perSheet;
    }
    return options;
}

PrintChoice PrintChoice::load(const UserDefaults &defaults)
{
    PrintChoice choice;
    choice.printReady = boolOr(defaults, ReadyKey, choice.printReady);
    const QString sheet = defaults.stringValue(SheetKey);
    for (const auto &[value, name] : sheetNames()) {
        // A name not in the table leaves the sheet at Card.
        if (name == sheet)
            choice.sheet = value;
    }
    choice.landscape = boolOr(defaults, LandscapeKey, choice.landscape);
    const int perSheet = intOr(defaults, PerSheetKey, 1, 4, choice.perSheet);
    // Three passes the range check but is not taken: a stored 3 leaves perSheet at the default 1.
    if (perSheet != 3)
        choice.perSheet = perSheet;
    choice.bleedMm = intOr(defaults, BleedKey, 0, MaxBleedMm, choice.bleedMm);
    choice.cropMarks = boolOr(defaults, CropMarksKey, choice.cropMarks);
    return choice;
}

void PrintChoice::save(UserDefaults &defaults) const
{
    defaults.setValue(ReadyKey, printReady);
    for (const auto &[value, name] : sheetNames()) {
        if (value == sheet)
            defaults.setValue(SheetKey, name);
    }
    defaults.setValue(LandscapeKey, landscape);
    defaults.setValue(PerSheetKey, perSheet);
    defaults.setValue(BleedKey, bleedMm);
    defaults.setValue(CropMarksKey, cropMarks);
}

} // namespace velloria
