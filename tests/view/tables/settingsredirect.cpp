#include "tests/view/settingsfixture.h"

namespace settingsredirect {

// Tables save their columns' settings when they go: every test class of this
// program writes into a folder of its own, never the user's.
bool const s_settingsRedirected = redirectSettings();

} // namespace settingsredirect
