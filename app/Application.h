#pragma once

#include <QString>

// "Notavera" followed by the program's version text.
QString ApplicationTitle();

// Runs the program: prepares the program folder, shows the main window
// maximised and runs the event loop until it closes. Returns the exit code.
int RunApplication(int argc, char** argv);
