#pragma once

#include "dialogs/DialogImpl.h"
#include "dialogs/SpinEdit.h"
#include "shell/ScoreViewPeers.h"

#include <QString>

#include <array>

class CMusicScore;
class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
namespace midi {
class CMidiEvent;
class CNoteOnMessage;
} // namespace midi

// The note dialog: one note of a track in numbered notation (scale step, octave,
// accidental and how the accidental shows), its velocity, its length in beats
// and ticks, whether it shows and the text that may stand in its place. The
// MIDI key follows from the spelling and the key signature the note was entered
// in. Its start, channel and ticks per quarter are shown, not edited. The
// dialog only reads the note; OK leaves the values for ApplyToNote.
class CNotePropertyDlg : public CDialogImpl {
public:
    static constexpr int kDialogId = 210;
    enum : int {
        kStepEdit = 1553, kStepSpin = 1066, kOctaveEdit = 1067, kOctaveSpin = 1068,
        kPitchName = 1082, kKey = 1081,
        kVelocityEdit = 1166, kVelocitySpin = 1079, kChannel = 1080,
        kBeatsEdit = 1056, kBeatsSpin = 1071, kTicksEdit = 1064, kTicksSpin = 1070, kPpq = 1065,
        kBarEdit = 1055, kBarSpin = 1074, kBeatEdit = 1057, kBeatSpin = 1077, kTickEdit = 1058, kTickSpin = 1078,
        kFirstAccidental = 1098, kAccidentalDisplay = 2667,
        kShowNote = 2254, kSubstitute = 2255, kSubstituteText = 2263
    };
    static constexpr int kMaxBeats = 200;

    // On a note-on event of a track of the song; neither is changed.
    CNotePropertyDlg(const midi::CMidiEvent& event, const CMusicScore& song, QWidget* parent = nullptr);
    ~CNotePropertyDlg() override;

    // The dialog's values into the note: key, length, velocity, spelling, the
    // accidental's display, the two flags and the substitute text. Returns 1.
    int ApplyToNote(midi::CNoteOnMessage& note) const;

    // "C 5", "Db5": the pitch class with a flat, a sharp or a blank, then the
    // octave (key / 12).
    static QString GetPitchName(int key);

    // Each field is read back first; a text that is no number keeps the dialog
    // open with the data-exchange error.
    void accept() override;

protected:
    void LoadTexts() override;
    void OnInitDialog() override;

private:
    static constexpr int kCaptionRow = 678;
    // The group boxes and labels 2653..2666 take rows 679..692 in order.
    static constexpr int kFirstLabel = 2653;
    static constexpr int kFirstLabelRow = 679;
    static constexpr int kLabelCount = 14;
    static constexpr int kPitchGroup = kFirstLabel;
    static constexpr int kStepLabel = kFirstLabel + 1;
    static constexpr int kOctaveLabel = kFirstLabel + 2;
    static constexpr int kPitchNameLabel = kFirstLabel + 3;
    static constexpr int kKeyLabel = kFirstLabel + 4;
    static constexpr int kAccidentalGroup = kFirstLabel + 5;
    static constexpr int kVelocityLabel = kFirstLabel + 6;
    static constexpr int kChannelLabel = kFirstLabel + 7;
    static constexpr int kBeatsLabel = kFirstLabel + 8;
    static constexpr int kTicksLabel = kFirstLabel + 9;
    static constexpr int kLengthGroup = kFirstLabel + 10;
    static constexpr int kPpqLabel = kFirstLabel + 11;
    static constexpr int kStartGroup = kFirstLabel + 12;
    static constexpr int kDisplayGroup = kFirstLabel + 13;
    static constexpr int kShowNoteRow = 693;
    static constexpr int kSubstituteRow = 694;
    static constexpr int kStartFormatRow = 1463;
    // "默认", "显示", "隐藏".
    static constexpr std::array<int, 3> kDisplayRows = {964, 965, 966};
    // The labels' texts, then those of the two check boxes.
    static const std::array<ControlText, kLabelCount + 2> kControlTexts;

    void BuildControls();
    // The note's values into the members and the spins' ranges.
    void LoadFromNote();
    // Members into every control (save false) or back (true); false at the
    // first control that cannot be read.
    bool DoDataExchange(bool save);
    // A typed or stepped value of a spelling, velocity or length edit.
    void OnEditChange(int& member, int value);
    // The key and its name from the spelling, the note's key signature and
    // octave mark; a pitch past the top becomes the top with step 5.
    void UpdatePitch();
    void OnAccidentalClicked();

    const midi::CMidiEvent& m_event;
    const CMusicScore& m_song;

    QString m_pitchName;
    int m_step = 1;
    int m_octave = 5;
    int m_bar = 1;
    int m_beat = 1;
    int m_tickInBeat = 0;
    int m_beats = 0;
    int m_ticks = 0;
    int m_ppq = 0;
    int m_channel = 1;
    int m_key = 0;
    int m_velocity = 0;
    int m_accidental = 2;
    int m_accidentalDisplay = 0;
    int m_keySignature = 0;
    int m_octaveMark = 0;
    int m_substitute = 0;
    int m_showNote = 1;
    QString m_substituteText;

    CSpinEdit m_stepEdit;
    CSpinEdit m_octaveEdit;
    CSpinEdit m_velocityEdit;
    CSpinEdit m_beatsEdit;
    CSpinEdit m_ticksEdit;
    CSpinEdit m_barEdit;
    CSpinEdit m_beatEdit;
    CSpinEdit m_tickEdit;
    QLineEdit* m_pitchNameEdit;
    QLineEdit* m_keyEdit;
    QLineEdit* m_channelEdit;
    QLineEdit* m_ppqEdit;
    // "(M : B : T)" under the start.
    QLabel* m_startFormat = nullptr;
    std::array<QAbstractButton*, 5> m_accidentals{};
    QComboBox* m_display;
    QCheckBox* m_showNoteBox;
    QCheckBox* m_substituteBox;
    QLineEdit* m_substituteEdit;
};

// The score views' note editor: the note dialog over a note of a track, the
// changed note handed back on OK.
class CNotePropertyDialogs final : public CNotePropertyEditor {
public:
    std::unique_ptr<midi::CNoteOnMessage> EditNote(QWidget* parent, const CMusicScore& song, int track,
                                                   int event) override;
};
