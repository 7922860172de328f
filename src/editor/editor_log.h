#pragma once

#include <QLoggingCategory>

// The editor's console lines ("velloria.editor"): what the loader skipped and why.
Q_DECLARE_LOGGING_CATEGORY(lcEditor)
