/*
 * Defines the lcEditor logging category, named "velloria.editor", which the header declares.
 */
#include "editor_log.h"

Q_LOGGING_CATEGORY(lcEditor, "velloria.editor")
