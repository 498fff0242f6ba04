#pragma once

#include "dialogs/DialogImpl.h"
#include "symbols/OrnamentCtrls.h"

#include <QWidget>

#include <array>

class CSongDocument;
class CSymbolScene;
class QAbstractButton;
class QCheckBox;
namespace gdi {
class CDcState;
}

// The preview of the grace-note dialog: the ornament being edited drawn as
// numbered notation over a light grey ground.
class CRelyNoteCtrl : public QWidget {
public:
    static constexpr std::uint32_t kBackground = 0x00FAFAFA;

    CRelyNoteCtrl(COrnamentCtrls& ornament, const CSymbolScene& scene, QWidget* parent);

    // What a paint draws, on any surface.
    void Paint(gdi::CDcState& dc);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    COrnamentCtrls& m_ornament;
    const CSymbolScene& m_scene;
};

// The grace-note dialog of an ornament: which of its four notes is edited,
// that note's digit, octave, accidental and whether it exists, the group's
// side and note value, whether it sounds, and its digit font, which can also
// become the one new ornaments start with or go to every ornament of the
// current track. Everything is edited on a copy; OK gives the ornament all of
// it, Cancel leaves the ornament as it was. User-interface thread only.
class COrnamentRelyNoteDlg : public CDialogImpl {
public:
    static constexpr int kDialogId = 292;
    static constexpr int kFrontId = 3141;
    static constexpr int kBackId = 3142;
    static constexpr int kFirstStepId = 3146;
    static constexpr int kFirstOctaveId = 3153;
    static constexpr int kPreviewId = 3160;
    static constexpr int kFirstAccidentalId = 3161;
    static constexpr int kValidId = 3166;
    static constexpr int kFirstNoteId = 3167;
    static constexpr int kSoundId = 3171;
    static constexpr int kFirstValueId = 3173;
    static constexpr int kFontId = 3198;
    static constexpr int kDefaultFontId = 3199;
    static constexpr int kApplyToTrackId = 3200;

    // What the dialog reaches; none is owned.
    struct Services {
        // Where the preview is drawn and whose new ornaments the default font is for.
        const CSymbolScene& scene;
        // Whose song's current track the track-wide font edits.
        CSongDocument& document;
    };
    COrnamentRelyNoteDlg(COrnamentCtrls& ornament, const Services& services, QWidget* parent = nullptr);
    ~COrnamentRelyNoteDlg() override;

    // Runs the dialog modally: after OK 1 when the ornament changed, else 0;
    // 0 after Cancel.
    int Run();
    // The copy the controls edit, which the preview draws.
    const COrnamentCtrls& Working() const { return m_work; }
    CRelyNoteCtrl& Preview() const { return *m_preview; }

    void accept() override;

protected:
    void LoadTexts() override;
    void OnInitDialog() override;

private:
    static constexpr DialogTemplate kTemplate{kDialogId};

    static constexpr int kCaptionRow = 695;
    static constexpr int kApplyToCurrentTrackRow = 1477;
    // The octave buttons from three down to three up; the middle one shows "0".
    static constexpr int kOctaveRows[] = {1449, 1448, 1447, -1, 1446, 1445, 1444};
    static const ControlText kControlTexts[];

    static constexpr int kStepCount = 7;
    static constexpr int kOctaveCount = 7;
    static constexpr int kAccidentalCount = 5;
    static constexpr int kValueCount = 3;

    // The edited note's values as the controls show them.
    struct NoteState {
        int step = 0;
        int accidental = 2;
        int octave = 3;
        int valid = 1;
    };

    // Check boxes and radio groups into the state, or the state into them.
    void Exchange(bool save);
    // The controls into the current note and the group, and the preview drawn again.
    void StoreCurrentNote();
    // Another note to edit: its values into the controls.
    void SwitchNote();
    void LoadNote();
    void OnFont();
    void OnDefaultFont();
    void OnApplyToTrack();

    COrnamentCtrls& m_ornament;
    const CSymbolScene& m_scene;
    CSongDocument& m_document;
    COrnamentCtrls m_work;
    int m_currentNote = 0;
    int m_side = 0;
    int m_value = 1;
    int m_sound = 0;
    NoteState m_note;
    bool m_fontChanged = false;
    int m_result = 0;
    std::array<QAbstractButton*, 4> m_notes{};
    std::array<QAbstractButton*, 2> m_sides{};
    std::array<QAbstractButton*, kValueCount> m_values{};
    std::array<QAbstractButton*, kStepCount> m_steps{};
    std::array<QAbstractButton*, kOctaveCount> m_octaves{};
    std::array<QAbstractButton*, kAccidentalCount> m_accidentals{};
    QCheckBox* m_valid;
    QCheckBox* m_soundBox;
    CRelyNoteCtrl* m_preview;
};
