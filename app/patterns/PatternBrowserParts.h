#pragma once

#include "platform/FindFileEx.h"

#include <QString>
#include <QStringList>

#include <filesystem>
#include <span>
#include <utility>
#include <vector>

class CMeasureInfo;
class CSpinEdit;
class QComboBox;
class QTreeWidget;
namespace midi {
class CChordManager;
class CPatternCursor;
} // namespace midi

// What the chord and the drum pattern browsers list alike.

// The song's time signatures as "%d/%d" rows of the box, the first chosen
// (none for an empty list); the box says nothing while it fills.
void FillMeterCombo(QComboBox& box, const CMeasureInfo& grid, std::vector<std::pair<int, int>>& meters);

// The library files of a time signature, the list rebuilt: per file its number
// from 1 on the blue-grey, the time signature and the file's name on white,
// all in black.
void FillLibraryFileRows(QTreeWidget& list, const QStringList& titles, std::span<const int> widths,
                         const std::vector<FoundFileItem>& files, std::pair<int, int> meter);

// A library file's path as the engine reads it.
std::filesystem::path LibraryFilePath(const QString& path);

// The text table's row in a box with an empty caption.
void ShowBrowserMessage(int row);

// The 1-based bar and beat stepped by the engine's step, which moves the cursor.
void StepBrowserPlace(midi::CChordManager& engine, int (midi::CPatternCursor::*step)(int&, int&), int& bar, int& beat);

// A spin's value into its field and the focus to the spin; 1 when the value
// grew or always is set, else 0: the direction the cursor follows in.
int TakeSpunValue(int& field, CSpinEdit& pair, int value, bool always);
