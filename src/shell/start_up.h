#pragma once
// The program's start-up.

#include <QStringList>

namespace qf {

// Starts the program: makes the program folder current, loads the session
// named by arguments (the command line after the program name), starts the
// debug log, shows the splash and the main window, applies the settings and
// runs the session wizard on a virgin configuration. A failure is reported as
// "Main program load failure" and ends start-up where it happened.
void Main(const QStringList& arguments);

} // namespace qf
