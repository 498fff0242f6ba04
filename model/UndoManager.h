#pragma once

#include "model/InstrumentGroups.h"

#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class CMusicScore;

// What the owner of a song keeps with a step beside the song (records its file
// stores beside it); the history only holds it.
class CUndoStepRecord {
public:
    virtual ~CUndoStepRecord() = default;
};

// The undo history: a fixed ring of 18 whole-song snapshots, the current state
// included, so 17 steps can be undone. A step may also keep the song's
// instrument groups, which the file stores beside the song (not the option to
// bracket all tracks when there are none: the settings set it too). A snapshot shares the track objects of the
// song it was taken from; editing replaces a track by a copy before changing it,
// so a snapshot's tracks never change, and a track is freed when the last song or
// snapshot holding it lets go.
class CUndoManager {
public:
    static constexpr int kCapacity = 18;

    CUndoManager();
    ~CUndoManager();
    CUndoManager(const CUndoManager&) = delete;
    CUndoManager& operator=(const CUndoManager&) = delete;

    // Records the live song (and, when given, its instrument groups and the
    // owner's record) as a new step and tells the song so; the steps that
    // could be redone are dropped.
    void AddStep(CMusicScore& song, const QString& description, const std::vector<InstrumentGroup>* groups = nullptr,
                 std::shared_ptr<const CUndoStepRecord> record = nullptr);
    // Copies the snapshot n steps back (or forward) into the song; 1 when the
    // song's track count changed.
    int Undo(CMusicScore& song, int n);
    int Redo(CMusicScore& song, int n);
    void Reset();

    // Whether a step can be undone or redone; the command states add that the
    // song must not be playing.
    bool CanUndo() const { return m_current > 0; }
    bool CanRedo() const { return m_current < m_last; }

    int GetCurrent() const { return m_current; }
    int GetLast() const { return m_last; }
    const CMusicScore& GetSnapshot(int slot) const { return *m_snapshots.at(static_cast<std::size_t>(slot)); }
    const QString& GetDescription(int slot) const { return m_descriptions.at(static_cast<std::size_t>(slot)); }
    // The instrument groups the current step kept; null when it kept none.
    const std::vector<InstrumentGroup>* GetCurrentGroups() const;
    // The owner's record of the current step; null when it kept none.
    std::shared_ptr<const CUndoStepRecord> GetCurrentRecord() const;

private:
    int CopyBack(CMusicScore& song, int target);

    std::array<std::unique_ptr<CMusicScore>, kCapacity> m_snapshots;
    std::array<QString, kCapacity> m_descriptions;
    std::array<std::optional<std::vector<InstrumentGroup>>, kCapacity> m_groups;
    std::array<std::shared_ptr<const CUndoStepRecord>, kCapacity> m_records;
    int m_current = -1;
    int m_last = -1;
};
