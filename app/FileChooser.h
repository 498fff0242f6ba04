#pragma once

#include "platform/gui/FileChooser.h"

#include <QString>

// The folder a file dialog starts in: the current song's folder, else the folder
// used last, else the user's music folder, else the home folder. An empty or
// vanished folder is passed over.
QString DialogStartFolder(const QString& songFolder, const QString& lastFolder);
