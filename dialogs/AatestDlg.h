#pragma once

#include "dialogs/DialogImpl.h"
#include "model/PlayRange.h"
#include "platform/MessageBox.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

class CFileChooser;
class CMusicScore;
class CNotationPainter;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QTreeWidget;
namespace midi {
class CMidiTrack;
}

// The developer's test window: lists the MIDI events or the score symbols of a
// track, or every page's symbols; writes text dumps of the song; switches the
// diagnostic frames the glyph painter draws around notes and symbols; and hands
// the style tests, the web version dialog and the plug-in test panel to the
// frame. Its texts are its own, in every language. A pane the frame makes
// hidden in its tool window, set up as it is made; nothing in the program
// shows it. User-interface thread only.
class CAatestDlg : public CDialogImpl {
public:
    static constexpr int kDialogId = 410;
    enum : int {
        kMidiInfo = 1001, kOpenCasm = 1002, kShowCasm = 1003, kConvertToMidi = 1004, kRefresh = 1005,
        kStyleToOwnFormat = 1006, kNewSongFromStyle = 1007, kReadOwnStyle = 1008, kWebVersion = 1010,
        kNoteFrames = 2254, kSymbolFrames = 2255, kList = 3113, kTrackCombo = 3394,
        kModeEvents = 3623, kModeNumbered = 3624, kModeStaff = 3625, kModePages = 3626, kVstTest = 3628
    };
    // What the list shows: the track's MIDI events, its numbered-notation
    // symbols, its staff symbols, or the symbols of every page.
    enum ListMode : int { kEvents = 0, kNumberedSymbols = 1, kStaffSymbols = 2, kPageSymbols = 3 };

    struct Services {
        // The live song; null without one.
        std::function<CMusicScore*()> song;
        // Draws the frames; the boxes switch them.
        CNotationPainter* painter = nullptr;
        // Redraws the score once a frame box changed.
        std::function<void()> refreshScore;
        // Asks for the dump file.
        CFileChooser* files = nullptr;
        // The scroll view's drawing dump into the file.
        std::function<void(const std::filesystem::path&)> dumpDrawing;
        // The song's play ranges, whose play order the play-list dump follows.
        std::function<std::vector<PlayRange>()> playRanges;
        // The buttons the frame carries out: the style tests (1002 to 1004,
        // 1006 to 1008), the web version dialog (1010) and the plug-in test
        // panel (3628).
        std::function<void(int id)> frameCommand;
    };

    CAatestDlg(Services services, QWidget& window);

    // A button, box, choice or the track combo's change.
    void OnCommand(int id);

    // The combo's entries: "%d:" and the name of every track, then the name of
    // the song's merged track when it has one; the current track selected.
    void FillTrackCombo();
    // The list for the combo's track in the current mode: columns and rows.
    void FillList();
    // The song's dumps: the edit lists into the file, beside it (the name
    // without its extension, then the suffix) the drawing ("Drawing.txt"),
    // the bar grid ("StepsInfo.txt") and the play lists ("RepeatInfo.txt").
    // The box of a file that could not be made; nothing is written after it.
    std::optional<platform::MessageBoxRequest> WriteDumps(const std::filesystem::path& path) const;
    static std::filesystem::path DumpBeside(const std::filesystem::path& path, const char* suffix);

    int GetListMode() const { return m_listMode; }
    int GetNoteFrames() const { return m_noteFrames; }
    int GetSymbolFrames() const { return m_symbolFrames; }
    // The track numbers the combo lists, in its order (the merged track not among them).
    const std::vector<int>& TrackIndices() const { return m_trackIndices; }
    QTreeWidget& List() const { return *m_list; }
    QComboBox& Tracks() const { return *m_tracks; }

private:
    // The buttons and the mode choices, with their template texts.
    static const FixedText kButtons[];
    static const FixedText kModeTexts[];

    // The check boxes and the radio group into the members.
    void ReadControls();
    // The members into the controls; a frame state outside 0..2 shows as 0.
    void SetControls();
    // The combo's track: a track of the song, or the merged track for its last
    // entry; null for none.
    const midi::CMidiTrack* SelectedTrack() const;
    void SetColumns(const QStringList& titles, std::initializer_list<int> widths);
    void AddEventRows(const midi::CMidiTrack& track);
    void AddTrackSymbolRows(const midi::CMidiTrack& track, int binding);
    void AddPageSymbolRows(CMusicScore& song);
    void ChooseDumpFile();

    Services m_services;
    int m_noteFrames = 0;
    int m_symbolFrames = 0;
    int m_listMode = kEvents;
    std::vector<int> m_trackIndices;
    QComboBox* m_tracks;
    QTreeWidget* m_list;
    QCheckBox* m_noteFramesBox;
    QCheckBox* m_symbolFramesBox;
    QButtonGroup* m_modes;
};
