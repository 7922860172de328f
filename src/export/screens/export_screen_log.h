#pragma once

#include <QLoggingCategory>

// The export screen's console lines ("velloria.export.screen").
Q_DECLARE_LOGGING_CATEGORY(lcExportScreen)
