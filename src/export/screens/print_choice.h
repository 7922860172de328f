#pragma once

#include "export/print_layout.h"

namespace velloria {

class UserDefaults;

// What the export screen's "Print-ready" options hold, kept in the user defaults between runs.
// Landscape and cards per sheet are kept while a card-sized page is chosen, so going back to a
// sheet brings them back.
struct PrintChoice {
    bool printReady = false;
    PrintOptions::Sheet sheet = PrintOptions::Sheet::Card;
    bool landscape = false;
    int perSheet = 1;
    int bleedMm = 3;
    bool cropMarks = true;

    // Plain when Print-ready is off; a card-sized page holds one card and has no orientation.
    PrintOptions options() const;
    // Whether Print goes to paper in sheets rather than through the PDF.
    bool printsSheets() const { return printReady && sheet != PrintOptions::Sheet::Card; }

    // Values out of range, or not written by us, fall back to the defaults above.
    static PrintChoice load(const UserDefaults &defaults);
    void save(UserDefaults &defaults) const;

    friend bool operator==(const PrintChoice &, const PrintChoice &) = default;
};

} // namespace velloria
