#pragma once

#include <QIcon>

// The program's own icon, drawn at build time in several sizes and compiled in;
// the application, the main frame and every window of theirs carry it.
QIcon ProgramIcon();
