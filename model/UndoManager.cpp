/*
 * Keeps a linear history of song snapshots in parallel arrays, where one index names a step's
 * song, description, groups and record. AddStep writes the slot after m_current, and Undo and Redo
 * move m_current and copy that slot back into the song. Slots 0 to m_last can be reached; both
 * indices are -1 while the history is empty. Undo and Redo restore only the song, so the caller
 * fetches the groups and record of the new current step afterwards.
 */
#include "model/UndoManager.h"
#include "model/SongBuilder.h"

#include "model/MusicScore.h"

#include <algorithm>

CUndoManager::CUndoManager() {
    for (auto& snapshot : m_snapshots)
        snapshot = std::make_unique<CMusicScore>();
}

// Defined here because destroying the snapshots needs the full CMusicScore type, which the header
// only declares.
CUndoManager::~CUndoManager() = default;

void CUndoManager::AddStep(CMusicScore& song, const QString& description, const std::vector<InstrumentGroup>* groups,
                           std::shared_ptr<const CUndoStepRecord> record) {
    song.StepRecorded();
    if (m_current < kCapacity - 1) {
        ++m_current;
    } else {
        // The ring is full: the oldest snapshot becomes the newest slot.
        std::rotate(m_snapshots.begin(), m_snapshots.begin() + 1, m_snapshots.end());
        // The four arrays must turn together, or a step would be paired with another step's data.
        std::rotate(m_descriptions.begin(), m_descriptions.begin() + 1, m_descriptions.end());
        std::rotate(m_groups.begin(), m_groups.begin() + 1, m_groups.end());
        std::rotate(m_records.begin(), m_records.begin() + 1, m_records.end());
    }
    CMusicScore& slot = *m_snapshots[static_cast<std::size_t>(m_current)];
    // Dropping the slot's old pointers frees the tracks no other song holds.
    CSongBuilder builder(slot);
    builder.ClearTracks();
    builder.CopyFrom(song);
    m_descriptions[static_cast<std::size_t>(m_current)] = description;
    m_groups[static_cast<std::size_t>(m_current)] = groups != nullptr ? std::optional(*groups) : std::nullopt;
    m_records[static_cast<std::size_t>(m_current)] = std::move(record);
    // Cuts off the redo steps: their slots keep their contents but are out of Redo's reach until
    // overwritten.
    m_last = m_current;
}

// The pointer leads into the history's own storage, so use it before the next AddStep or Reset.
const std::vector<InstrumentGroup>* CUndoManager::GetCurrentGroups() const {
    if (m_current < 0)
        return nullptr;
    const std::optional<std::vector<InstrumentGroup>>& groups = m_groups[static_cast<std::size_t>(m_current)];
    return groups ? &*groups : nullptr;
}

std::shared_ptr<const CUndoStepRecord> CUndoManager::GetCurrentRecord() const {
    return m_current < 0 ? nullptr : m_records[static_cast<std::size_t>(m_current)];
}

int CUndoManager::CopyBack(CMusicScore& song, int target) {
    const int trackCount = song.GetTrackCount();
    m_current = target;
    CSongBuilder(song).CopyFrom(*m_snapshots[static_cast<std::size_t>(target)]);
    return song.GetTrackCount() != trackCount ? 1 : 0;
}

// Returns 0 with the song untouched when fewer than n steps lie behind; 0 also follows a
// successful copy with an equal track count.
int CUndoManager::Undo(CMusicScore& song, int n) {
    const int target = m_current - n;
    return target < 0 ? 0 : CopyBack(song, target);
}

int CUndoManager::Redo(CMusicScore& song, int n) {
    const int target = m_current + n;
    return target > m_last ? 0 : CopyBack(song, target);
}

void CUndoManager::Reset() {
    // The song objects are emptied, not released, since AddStep writes into them without creating
    // new ones.
    for (auto& snapshot : m_snapshots)
        CSongBuilder(*snapshot).ClearTracks();
    for (QString& description : m_descriptions)
        description.clear();
    for (std::optional<std::vector<InstrumentGroup>>& groups : m_groups)
        groups.reset();
    for (std::shared_ptr<const CUndoStepRecord>& record : m_records)
        record.reset();
    m_current = -1;
    m_last = -1;
}
