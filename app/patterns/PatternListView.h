#pragma once

#include "model/ChordBase.h"

#include <vector>

class QTreeWidget;

// The pattern windows' lists: one row per pattern with its index (from 0), its
// name, its time signature, its tempo and its bar count.
void AddPatternRow(QTreeWidget& list, int index, const midi::CChordBase& pattern);

template <class Pattern>
void FillPatternListView(QTreeWidget& list, const std::vector<Pattern>& patterns);
