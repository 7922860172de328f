/*
 * Defines the logging category the export screen's warnings and notices go to.
 */
#include "export_screen_log.h"

Q_LOGGING_CATEGORY(lcExportScreen, "velloria.export.screen")
