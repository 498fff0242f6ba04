#pragma once

#include <functional>

class CMonoRow;
class CMultiRow;
class CMusicScore;
class CPagesManager;
class CRgnSelCtrl;
class CSongDocument;
class QWidget;

// What the system and row property dialogs need of the program around them:
// the document whose song they change, the page layout they change, and the
// redraws. Not owned. User-interface thread only.
struct PageRowServices {
    CSongDocument& document;
    CPagesManager& pages;
    // Both score views drawn again.
    std::function<void()> redrawViews;
    // The track-name labels placed beside their rows again, the layout stored
    // and both views redrawn.
    std::function<void()> relayoutNames;
    // The instrument-groups dialog, modal over the parent; empty while the
    // program has none.
    std::function<void(QWidget*)> editInstrumentGroups;
};

// Where a system, or one of its track rows, stands in the page layout: page,
// system and track row by index. A dialog keeps this instead of pointers,
// which every new layout (each recorded step lays out again) leaves stale.
class CPageRowPlace {
public:
    // The place of the system, or of the system and track row holding the
    // row; nowhere when the layout does not hold it.
    static CPageRowPlace OfSystem(const CPagesManager& pages, const CMultiRow& system);
    static CPageRowPlace OfRow(const CPagesManager& pages, const CRgnSelCtrl& row);

    // What stands at the place in the layout now; null when nothing does.
    CMultiRow* System(CPagesManager& pages) const;
    CMonoRow* TrackRow(CPagesManager& pages) const;
    // The track row's numbered-notation row (kind 0) or staff row (kind 1).
    CRgnSelCtrl* Row(CPagesManager& pages, int kind) const;

private:
    int m_page = -1;
    int m_system = -1;
    int m_trackRow = -1;
};
