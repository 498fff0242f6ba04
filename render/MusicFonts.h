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
// that failed, none when all were added.
const QStringList& AddBuiltInMusicFonts();

// The one box that tells of files that could not be added, in the interface's
// language; none when all were.
std::optional<platform::MessageBoxRequest> FontLoadFailureBox(const QStringList& failedFiles);

} // namespace render
