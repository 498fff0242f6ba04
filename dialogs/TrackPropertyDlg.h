#pragma once

#include "dialogs/DialogImpl.h"
#include "dialogs/SpinEdit.h"
#include "dialogs/TracksManagerHost.h"

#include <array>
#include <vector>
#include <functional>

class CTracksManagerDlg;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
namespace midi {
class CMidiTrack;
}

// The track property form under the tracks list: the name, kind, length,
// channel, instrument, plug-in slots, pan, volume, transposition and staff
// settings of the track that is current in the tracks manager. Showing a track
// changes nothing in it: a track without a volume or pan event shows 127 and
// 64. Each finished change (the name when its editing ends, a choice in a list,
// a released trackbar, a pan or volume value entered or stepped, each Apply)
// is one edit of the song: one undo step, the song modified, the play lists
// rebuilt before the song plays again. While the trackbar is dragged the
// output hears each position at once. Name, channel and transposition are off
// while the song plays or records; pan and volume stay usable.
// User-interface thread only.
class CTrackPropertyDlg : public CDialogImpl, public CTrackPropertyView {
public:
    static constexpr int kDialogId = 203;
    enum : int {
        kName = 1178, kKind = 1192, kLength = 1177, kChannel = 1010,
        kInstrumentName = 2413, kInstrument = 2412, kInstrumentSlot = 1011, kVstInstrument = 2411,
        kFirstEffect = 1012, kFirstEffectEdit = 2414,
        kPan = 1108, kPanEdit = 1555, kPanSpin = 1106,
        kVolume = 1110, kVolumeEdit = 1554, kVolumeSpin = 1105,
        kTranspose = 1170, kTransposeSpin = 1171, kApply = 1189, kApplyToAll = 1190,
        kClef = 1016, kInterval = 1017, kOctave = 1018, kStaffGroup = 3456
    };
    static constexpr int kEffectCount = 4;
    static constexpr int kMaxNameLength = 255;
    // The transposition spin's position is the value plus this.
    static constexpr int kTransposeOffset = 128;

    CTrackPropertyDlg(CTracksManagerHost& host, CTrackPropertyHost& property, CTracksManagerDlg& manager,
                      QWidget* parent = nullptr);
    ~CTrackPropertyDlg() override;

    // Loads the track into the form; -1 is ignored, a number past the song's
    // tracks raises std::out_of_range.
    void ShowTrack(int track) override;
    int ShownTrack() const override { return m_shownTrack; }
    void LoadTexts() override;
    // The controls that may not change while the song plays or records.
    void EnableControls();
    // The effect slots and the editors' buttons follow the chosen plug-ins.
    void UpdatePluginButtons();
    // The instrument's plug-in selector, then the four effects', which the audio
    // engine fills with its plug-in lists.
    std::vector<QComboBox*> PluginSelectors() const;
    // Who takes the key shift of "Apply to All" (not owned; null for none).
    void SetKeyShiftFollower(CKeyShiftFollower* follower) { m_keyShift = follower; }
    // The transposition field shows the value (the karaoke panel's tune, put
    // into every track).
    void ShowTransposition(int semitones) { m_transpose.Write(semitones); }

    // The buttons.
    void OnApply();
    void OnApplyToAll();
    void OnInstrument();
    void OnSoundSlot(int slot);
    // A choice in a plug-in selector of the slot (its position, 0 none).
    void OnPluginChosen(int slot, int index);

protected:
    void OnInitDialog() override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // The labels, buttons and group box with their text-table rows.
    static const ControlText kControlTexts[];
    // The labels that are off with the controls they name while the song plays.
    static constexpr int kNameLabel = 1179;
    static constexpr int kLengthLabel = 1180;
    static constexpr int kChannelLabel = 1181;
    static constexpr int kInstrumentLabel = 1182;
    static constexpr int kTransposeLabel = 1185;
    static constexpr int kKindLabel = 1191;
    static constexpr int kSlotLabel = 1197;
    static constexpr int kFirstEffectLabel = 1193;
    static constexpr int kPanLabel = 1183;
    static constexpr int kVolumeLabel = 1184;
    static constexpr int kClefLabel = 1198;
    static constexpr int kIntervalLabel = 1199;
    static constexpr int kOctaveLabel = 1200;
    static constexpr int kPanLeft = 1186;
    static constexpr int kPanCentre = 1188;
    static constexpr int kPanRight = 1187;
    // "Total", "Measure"; the kinds of track; the first clef's row.
    static constexpr int kTotalRow = 407;
    static constexpr int kMeasureRow = 408;
    static constexpr int kNormalTrackRow = 858;
    static constexpr int kDrumTrackRow = 859;
    static constexpr int kChordPartRow = 861;
    static constexpr int kDrumPartRow = 862;
    static constexpr int kFirstClefRow = 224;
    static constexpr int kClefCount = 5;
    // The text of the track's kind: a normal or drum track, or a part.
    static QString KindText(const midi::CMidiTrack& track);

    // A pan or volume control: its trackbar, its edit and spin, the controller
    // it writes.
    struct Mixer {
        QSlider* trackbar;
        CSpinEdit* value;
        int controller;
    };

    void BuildControls();
    void ConnectMixer(Mixer& mixer);
    void FillLists();
    // The song's shown track to read; null when the song has none there.
    const midi::CMidiTrack* ReadTrack() const;
    // One edit of the shown track: the change is made on the song's copy of it
    // and committed when it answers true; otherwise the song stays as it was.
    void EditShownTrack(const std::function<bool(midi::CMidiTrack&)>& change);
    void ShowInstrumentName();
    // The track's kind and its length in bars, in the current language.
    void ShowKindAndLength();
    void ShowMixer(Mixer& mixer, int value);
    // The position is heard at once; with write it also goes into the track
    // when the track holds another value.
    void OnMixerMoved(Mixer& mixer, int value, bool write);
    void WriteMixer(const Mixer& mixer, int value);
    void OnNameEdited();
    void OnChannelChosen(int index);
    void OnClefChosen(int index);
    void OnPresetChosen(QComboBox& combo, int index);

    CTracksManagerHost& m_host;
    CTrackPropertyHost& m_property;
    CTracksManagerDlg& m_manager;
    CKeyShiftFollower* m_keyShift = nullptr;

    int m_shownTrack = 0;
    // The channel shown or chosen (-1 none), and whether the shown track had one.
    int m_channel = -1;
    bool m_hadChannel = false;

    QLineEdit* m_name;
    QLineEdit* m_kind;
    QLabel* m_length;
    QComboBox* m_channelCombo;
    QLineEdit* m_instrumentName;
    QComboBox* m_instrumentSlot;
    std::array<QComboBox*, kEffectCount> m_effects{};
    std::array<QPushButton*, kEffectCount> m_effectEdits{};
    QPushButton* m_vstInstrument;
    CSpinEdit m_panValue;
    CSpinEdit m_volumeValue;
    CSpinEdit m_transpose;
    Mixer m_pan;
    Mixer m_volume;
    QComboBox* m_clef;
    QComboBox* m_interval;
    QComboBox* m_octave;
};
