#pragma once

#include "dialogs/DialogImpl.h"

class CInstrumentScript;
class CTransportControl;
class QListWidget;
namespace midi {
class CMidiTrack;
}

// Picks an instrument for a track's program change: the 128 General MIDI
// programs, or, for a track in bank mode while an instrument script is loaded,
// the script's group headings and patches. Each entry the user selects is heard
// at once through the transport (a patch of the script with its bank select, a
// General MIDI program by its program change alone); a group heading sounds
// nothing. The selection is the list index, whichever list it is; each opening
// fills the list again and selects the index it was given. User-interface thread
// only.
class CInstrumentSelectDlg : public CDialogImpl {
public:
    static constexpr int kDialogId = 320;
    static constexpr int kList = 2409;
    static constexpr int kCaptionRow = 604;

    // The track may be null: the General MIDI list.
    CInstrumentSelectDlg(const midi::CMidiTrack* track, int selection, const CInstrumentScript& script,
                         CTransportControl& transport, QWidget* parent = nullptr);

    // The list index selected when the dialog ended; -1 for none.
    int Selection() const { return m_selection; }
    // Whether the list holds the script's entries.
    bool ListsScript() const;

    void accept() override;
    void reject() override;

protected:
    void LoadTexts() override;
    void OnInitDialog() override;

private:
    void FillList();
    void Audition(int row);

    const midi::CMidiTrack* m_track;
    const CInstrumentScript& m_script;
    CTransportControl& m_transport;
    QListWidget* m_list;
    int m_selection;
};
