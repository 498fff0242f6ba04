#pragma once

#include "dialogs/DialogImpl.h"
#include "dialogs/SpinEdit.h"

#include <array>
#include <memory>

class CInstrumentScript;
class CSongDocument;
class CTransportControl;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTreeWidget;
namespace midi {
class CMidiTrack;
struct ProgramChangeInfo;
}

// A track's program changes: lists them with their bar, beat and instrument, and
// inserts, changes and deletes them at a bar and beat; chooses the instrument
// table (General MIDI, or the instrument script while one is loaded) and how the
// instrument names show in the score (shown or not, their offset and font). It
// edits a working copy of the track: "Ok" puts it into the song as one edit (an
// undo step, the song marked modified, the play lists out of date); Escape and
// the close box leave the song as it was. A bar, beat or offset that is no
// number or lies outside its range (a bar past the song's bars) is refused with
// the data-exchange message, that field focused. User-interface thread only.
class CTrackToneColorDlg : public CDialogImpl {
public:
    static constexpr int kDialogId = 294;
    enum : int {
        kTrackName = 2364, kTable = 3326, kInstrumentName = 2412, kInstrument = 2410,
        kBarEdit = 2366, kBarSpin = 2369, kBeatEdit = 2367, kBeatSpin = 2368,
        kInsert = 2373, kModify = 2374, kDelete = 2375, kList = 2372,
        kOffsetEdit = 2376, kOffsetSpin = 2377, kShowInstrument = 2254, kFont = 2379
    };
    static constexpr int kMaxBar = 500;
    static constexpr int kMaxOffset = 300;

    // The song's track at the index, opened at the tick; the script gives the
    // instrument table and the transport sounds the instruments chosen.
    CTrackToneColorDlg(CSongDocument& document, int track, int tick, const CInstrumentScript& script,
                       CTransportControl& transport, QWidget* parent = nullptr);
    ~CTrackToneColorDlg() override;

    // The working copy as it stands.
    const midi::CMidiTrack& WorkingTrack() const { return *m_working; }

    void accept() override;

protected:
    void LoadTexts() override;
    void OnInitDialog() override;

private:
    static constexpr int kCaptionRow = 814;
    static constexpr int kTrackLabel = 2207;
    static constexpr int kTableLabel = 2208;
    static constexpr int kInstrumentGroup = 2684;
    static constexpr int kNameLabel = 2685;
    static constexpr int kBarLabel = 2370;
    static constexpr int kBeatLabel = 2371;
    static constexpr int kOffsetLabel = 2378;
    static const ControlText kControlTexts[];
    // "Index", "Pos(M:B)", "Instrument", and their widths in pixels.
    static constexpr std::array<int, 3> kColumnRows = {229, 237, 202};
    static constexpr std::array<int, 3> kColumnWidths = {80, 120, 150};

    void BuildControls();
    void FillTableCombo();
    // The rows of the program changes; the row selected (none for -1) takes the
    // focus.
    void FillProgramList(int selection);
    // The values into their controls.
    void ShowValues();
    // Bar and beat read and checked; false at the first that fails, which was
    // reported.
    bool ReadPosition();
    // The chosen instrument and its name from an entry of the list.
    void TakeEntry(const midi::ProgramChangeInfo& entry);
    bool UsesScript() const;
    QString EntryName(const midi::ProgramChangeInfo& entry) const;
    int SelectedRow() const;
    // Puts the program at the fields' bar and beat, with its bank selects or not.
    void WriteProgram(bool withBanks);

    void OnListClick();
    void OnDelete();
    void OnInstrument();
    void OnTableChanged(int index);
    void OnFont();
    void Commit();

    CSongDocument& m_document;
    const int m_trackIndex;
    const int m_tick;
    const CInstrumentScript& m_script;
    CTransportControl& m_transport;
    std::unique_ptr<midi::CMidiTrack> m_working;
    bool m_changed = false;
    // The instrument Insert and Modify write: a program, or an entry of the
    // script when the track uses it.
    int m_program = 0;
    QString m_instrumentName;

    QLineEdit* m_trackName = nullptr;
    QComboBox* m_table = nullptr;
    QLabel* m_nameLabel = nullptr;
    QTreeWidget* m_list = nullptr;
    QCheckBox* m_showInstrument = nullptr;
    CSpinEdit m_bar;
    CSpinEdit m_beat;
    CSpinEdit m_offset;
};
