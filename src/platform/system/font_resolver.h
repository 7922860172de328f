#pragma once

#include <QFont>
#include <QString>

#include <optional>

namespace velloria {

// Installed font faces by PostScript name ("OpenSans-Bold") or family name ("Open Sans"), looked
// up through fontconfig, as QFonts that Qt really draws with that face: never a substitute. Names
// match ignoring case; a PostScript name wins over a family; a family gives its most regular face.
class FontResolver {
public:
    struct Face {
        QString postScriptName;
        QString family; // the family Qt lists the face under
        QString style;
        QString file;
        int weight = QFont::Normal; // on QFont's (OpenType) scale
        bool italic = false;
        int stretch = QFont::Unstretched;
    };

    static std::optional<Face> face(const QString &name);
    // Nothing when no installed face carries the name, or when Qt cannot be made to draw it.
    static std::optional<QFont> font(const QString &name, qreal pointSize = 12);
    // The PostScript name of the face Qt draws font with, from that face's own name table; empty
    // when the face has none (Type 1 fonts).
    static QString drawnPostScriptName(const QFont &font);
};

} // namespace velloria
