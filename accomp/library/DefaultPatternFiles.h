#pragma once

#include <QString>
#include <QStringList>

// The pattern libraries the program ships, written in the build from its own
// table: "DefDrum.drm" and "DefChord.crd" (the settings' default libraries)
// and the libraries the pattern browsers find by time signature and part; and
// the program's own styles "DefStyle.sy" (4/4) and "DefStyle34.sy" (3/4).
namespace default_patterns {

QStringList FileNames();

// Writes every shipped library missing from the styles folder; the user's own
// files stay. The names of the files that could not be written.
QStringList InstallMissing(const QString& stylesFolder);

} // namespace default_patterns
