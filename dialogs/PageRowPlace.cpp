/*
 * Turns a system or track row of the page layout into three indexes and the indexes back into
 * pointers. OfSystem and OfRow search the layout with FindPlace; System, TrackRow and Row go the
 * other way, each building on the one before and checking its index against the layout it is
 * given.
 */
#include "dialogs/PageRowPlace.h"

#include "layout/MultiRow.h"
#include "layout/PagesManager.h"
#include "layout/SinglePage.h"

namespace {

// The first place of the layout whose system and track row the test accepts;
// the track row -1 when the test takes the system itself.
template <class Test> bool FindPlace(const CPagesManager& pages, Test test, int& page, int& system, int& trackRow) {
    // The loops count in the caller's variables, so a hit leaves them at the place found. A miss
    // leaves them past the end, which is why the callers then return a fresh place.
    for (page = 0; page < pages.GetPageCount(); ++page) {
        const std::vector<CMultiRow>& systems = pages.GetPages()[static_cast<std::size_t>(page)].GetSystems();
        for (system = 0; system < static_cast<int>(systems.size()); ++system) {
            const CMultiRow& candidate = systems[static_cast<std::size_t>(system)];
            // Row -1 stands for the system itself: a system with two track rows is tested with -1,
            // 0 and 1.
            for (trackRow = -1; trackRow < candidate.GetTrackRowCount(); ++trackRow) {
                if (test(candidate, trackRow))
                    return true;
            }
        }
    }
    return false;
}

} // namespace

CPageRowPlace CPageRowPlace::OfSystem(const CPagesManager& pages, const CMultiRow& system) {
    CPageRowPlace place;
    // Systems are compared by address, so a copy of a system is not found.
    if (!FindPlace(
            pages, [&system](const CMultiRow& candidate, int row) { return row < 0 && &candidate == &system; },
            place.m_page, place.m_system, place.m_trackRow))
        return {};
    return place;
}

CPageRowPlace CPageRowPlace::OfRow(const CPagesManager& pages, const CRgnSelCtrl& row) {
    CPageRowPlace place;
    const auto holds = [&row](const CMultiRow& candidate, int index) {
        // The system's own turn has no track row to fetch.
        if (index < 0)
            return false;
        const CMonoRow& trackRow = candidate.GetTrackRow(index);
        return &trackRow.GetNumberedRow() == &row || &trackRow.GetStaffRow() == &row;
    };
    if (!FindPlace(pages, holds, place.m_page, place.m_system, place.m_trackRow))
        return {};
    return place;
}

CMultiRow* CPageRowPlace::System(CPagesManager& pages) const {
    if (m_page < 0 || m_page >= pages.GetPageCount())
        return nullptr;
    // The result points into the page's vector and lasts only as long as that vector is left
    // unchanged.
    std::vector<CMultiRow>& systems = pages.GetPages()[static_cast<std::size_t>(m_page)].GetSystems();
    return m_system >= 0 && m_system < static_cast<int>(systems.size()) ? &systems[static_cast<std::size_t>(m_system)]
                                                                        : nullptr;
}

CMonoRow* CPageRowPlace::TrackRow(CPagesManager& pages) const {
    CMultiRow* system = System(pages);
    // A place from OfSystem has track row -1 and gives null here, though System finds it.
    return system != nullptr && m_trackRow >= 0 && m_trackRow < system->GetTrackRowCount()
               ? &system->GetTrackRow(m_trackRow)
               : nullptr;
}

CRgnSelCtrl* CPageRowPlace::Row(CPagesManager& pages, int kind) const {
    CMonoRow* trackRow = TrackRow(pages);
    if (trackRow == nullptr)
        return nullptr;
    if (kind == 0)
        return &trackRow->GetNumberedRow();
    return &trackRow->GetStaffRow();
}
