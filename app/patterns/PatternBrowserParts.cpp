/*
 * Holds the steps a pattern browser needs around the engine: filling its combo and file list,
 * showing a message, and converting between fields that count from 1 and an engine that counts
 * from 0. The functions keep no state; the caller passes in its widgets and fields.
 */
#include "app/patterns/PatternBrowserParts.h"

#include "accomp/ChordManager.h"
#include "dialogs/DialogLists.h"
#include "dialogs/SpinEdit.h"
#include "model/MeasureInfo.h"
#include "platform/MessageBox.h"
#include "platform/PathUtils.h"
#include "texts/LangTexts.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QTreeWidget>

void FillMeterCombo(QComboBox& box, const CMeasureInfo& grid, std::vector<std::pair<int, int>>& meters) {
    // Without this, clearing and refilling would run the browser's handler for a chosen time
    // signature on a half-filled box.
    const QSignalBlocker quiet(&box);
    meters.clear();
    grid.GetMeterList(meters);
    box.clear();
    // Rows follow the order of meters, so a caller may use the current row as an index into it.
    for (const auto& [numerator, denominator] : meters)
        box.addItem(QStringLiteral("%1/%2").arg(numerator).arg(denominator));
    box.setCurrentIndex(meters.empty() ? -1 : 0);
}

void FillLibraryFileRows(QTreeWidget& list, const QStringList& titles, std::span<const int> widths,
                         const std::vector<FoundFileItem>& files, std::pair<int, int> meter) {
    list.clear();
    list.setHeaderLabels(titles);
    for (std::size_t column = 0; column < widths.size(); ++column)
        list.setColumnWidth(static_cast<int>(column), widths[column]);
    const QString meterText = QStringLiteral("%1/%2").arg(meter.first).arg(meter.second);
    for (std::size_t i = 0; i < files.size(); ++i) {
        // Constructed with the list as parent, the item appends itself and belongs to the list,
        // whose next clear deletes it.
        auto* item = new QTreeWidgetItem(&list);
        item->setText(0, QString::number(i + 1));
        item->setText(1, meterText);
        item->setText(2, GetPathFileName(files[i].path));
        item->setBackground(0, kNumberColumnBackground);
        for (int column = 0; column < 3; ++column) {
            item->setForeground(column, Qt::black);
            if (column > 0)
                item->setBackground(column, Qt::white);
        }
    }
    list.viewport()->update();
}

std::filesystem::path LibraryFilePath(const QString& path) { return std::filesystem::path(path.toStdString()); }

void ShowBrowserMessage(int row) { platform::CMessageBox::Show(g_LangTexts().Row(row), QString()); }

void StepBrowserPlace(midi::CChordManager& engine, int (midi::CPatternCursor::*step)(int&, int&), int& bar,
                      int& beat) {
    // Bar 5, beat 1 goes to the engine as 4 and 0; what the step leaves there comes back one
    // higher.
    int barIndex = bar - 1;
    int beatIndex = beat - 1;
    (engine.Cursor().*step)(barIndex, beatIndex);
    bar = barIndex + 1;
    beat = beatIndex + 1;
}

int TakeSpunValue(int& field, CSpinEdit& pair, int value, bool always) {
    // The direction has to be worked out before the field takes the new value.
    const int forward = always || value > field ? 1 : 0;
    field = value;
    pair.Spin().setFocus();
    return forward;
}
