#pragma once

#include <QString>
#include <QStringList>

// The shipped catalogue files: "NvDefault.smbl" (read at start-up, rewritten by
// "save as default") and "NvDefault0.smbl" (the initial catalogue that "restore"
// reads), with the second product variant's "Sfw" names.
namespace default_catalogue {

QStringList FileNames();

// Writes every shipped file missing from the folder; the user's own files stay.
// The names of the files that could not be written.
QStringList InstallMissing(const QString& configFolder);

} // namespace default_catalogue
