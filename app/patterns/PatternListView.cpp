/*
 * Turns patterns into rows of a tree widget used as a flat list, reading the meter, tempo and bar
 * count from each pattern's header.
 */
#include "app/patterns/PatternListView.h"

#include <QTreeWidget>

void AddPatternRow(QTreeWidget& list, int index, const midi::CChordBase& pattern) {
    const midi::PatternHeader& header = pattern.header;
    // Constructing the item with the list as parent appends it and gives the list ownership, so
    // nothing is deleted here.
    auto* row = new QTreeWidgetItem(&list);
    row->setText(0, QString::number(index));
    row->setText(1, pattern.strName);
    row->setText(2, QStringLiteral("%1/%2").arg(header.nBeatsPerBar).arg(header.nBeatUnit));
    row->setText(3, QString::number(header.nTempo));
    row->setText(4, QString::number(header.nBars));
}

template <class Pattern>
void FillPatternListView(QTreeWidget& list, const std::vector<Pattern>& patterns) {
    list.clear();
    for (std::size_t i = 0; i < patterns.size(); ++i)
        AddPatternRow(list, static_cast<int>(i), patterns[i]);
}

// The template's body is in this source file, so each pattern type that other files list needs an
// instantiation here to link.
template void FillPatternListView(QTreeWidget&, const std::vector<midi::CChord>&);
template void FillPatternListView(QTreeWidget&, const std::vector<midi::CDrum>&);
