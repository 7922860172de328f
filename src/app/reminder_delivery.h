#pragma once

namespace velloria {

class Paths;

// `velloria --deliver-reminders`: shows every reminder due today that no one has shown yet, drops
// those whose day is over, and returns the exit code once the desktop has taken them. Run at
// login and daily after midnight while the app is not running; safe beside a running app.
int deliverReminders(const Paths &paths);

} // namespace velloria
