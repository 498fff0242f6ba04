#pragma once

#include <QString>

#include <functional>

// What the command entries of the palette act on: the listed notes, the clef
// at the input cursor, and the drum-score conversion.
class CPaletteCommandTarget {
public:
    virtual ~CPaletteCommandTarget() = default;
    // The listed notes show the text in place of their digit, or (set false)
    // their digit again.
    virtual void SetNotesText(bool set, const QString& text) = 0;
    // Head type 0, 1 or 2 for every listed note.
    virtual void SetNotesHeadType(int head) = 0;
    // Clefs 0 to 3 at the input cursor of the current track; 4 removes the change.
    virtual void SetClefAtCursor(int clef) = 0;
    // The drum-score conversion dialog, modal.
    virtual void RunDrumScoreDialog() = 0;
};

class CShellServices;

// The command entries carried out on the application state's services, each
// change one undo step taken through a copy of the track it edits. The note commands act
// on the listed notes, or on those of the edit selection when none are listed.
// User-interface thread only.
class CPaletteCommands : public CPaletteCommandTarget {
public:
    explicit CPaletteCommands(CShellServices& services) : m_services(services) {}

    void SetNotesText(bool set, const QString& text) override;
    void SetNotesHeadType(int head) override;
    void SetClefAtCursor(int clef) override;
    // The drum-score conversion belongs to the accompaniment windows, which
    // the frame hands in when it has them; without one the entry does nothing.
    void SetDrumScoreDialog(std::function<void()> run) { m_drumScoreDialog = std::move(run); }
    void RunDrumScoreDialog() override;

private:
    // Runs the change of the listed notes as one edit, kept when it changed a
    // note; nothing while the row kind does not have the cursor.
    template <class Change>
    void ChangeListedNotes(int rowKind, const Change& change);

    CShellServices& m_services;
    std::function<void()> m_drumScoreDialog;
};
