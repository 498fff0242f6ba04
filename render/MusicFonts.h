#pragma once

#include "platform/MessageBox.h"

#include <QStringList>

#include <optional>

namespace render {

// The music font files built into the program (the fonts made from
// fonts/glyphs.tsv), as paths the font database reads.
QStringList BuiltInMusicFontFiles();

// Adds each file to the application's fonts. The result names the files that
// could not be added; a failed file costs its faces, nothing else.
QStringList AddFontFiles(const QStringList& paths);

// Adds the built-in music fonts once per process; every call returns the files
// that failed, none when all were added. A call while another thread adds them
// waits for it.
const QStringList& AddBuiltInMusicFonts();

// Adds the built-in music fonts and has Qt's font database list the system's
// faces. Both are shared by every thread and Qt guards its font database, so a
// worker may ready them while the window thread starts; the fonts drawn with
// are made on the thread that draws. Needs the application object.
void ReadyFontDatabase();

// The one box that tells of files that could not be added, in the interface's
// language; none when all were.
std::optional<platform::MessageBoxRequest> FontLoadFailureBox(const QStringList& failedFiles);

} // namespace render
