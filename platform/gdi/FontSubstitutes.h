#pragma once

#include <QString>

namespace gdi {

// Installs, once per process, the faces that stand in for the Windows faces
// saved songs name: "宋体" by Noto Serif CJK SC, "Arial" by DejaVu Sans and
// "Fixedsys" by DejaVu Sans Mono. The names stay as they are in the songs; only
// the drawing uses the stand-in. Needs a running QGuiApplication.
void InstallFontSubstitutes();

// Whether a face can be drawn here, itself or through a stand-in.
bool IsFaceAvailable(const QString& face);

} // namespace gdi
