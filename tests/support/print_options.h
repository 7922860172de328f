#pragma once

#include "export/print_layout.h"

namespace velloria::test {

// Print options in one expression, for tables of cases.
inline PrintOptions printOptions(PrintOptions::Sheet sheet, int perSheet, double bleedMm = 0,
                                 bool cropMarks = false, bool landscape = false)
{
    PrintOptions options;
    options.sheet = sheet;
    options.perSheet = perSheet;
    options.bleedMm = bleedMm;
    options.cropMarks = cropMarks;
    options.landscape = landscape;
    return options;
}

} // namespace velloria::test
