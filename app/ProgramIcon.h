#pragma once

#include "shell/FileTypeAccess.h"

#include <QIcon>

#include <vector>

// The program's own icon, drawn at build time in several sizes and compiled in;
// the application, the main frame and every window of theirs carry it.
QIcon ProgramIcon();
// Its pictures, one per size, as the desktop's entries for the program take them.
std::vector<CFileTypeAccess::IconPicture> ProgramIconPictures();
