#pragma once

#include "dialogs/DialogImpl.h"
#include "shell/ScoreSettingCommands.h"

#include <cstdint>
#include <memory>

class CFontNameCtrl;
class CMusicScore;
class CNotationPainter;
class CSongDocument;
class QCheckBox;
class QLabel;
class QLineEdit;
namespace midi {
class CMidiTrack;
}

// How one track is laid out and lettered in the score: the spacings to the rows
// above and below, the lyric spacings, the lyric, note and substitute note fonts,
// whether lyrics, notes and bar lines show and, for the first visible track, the
// gap above the first row. The dialog works on its own values; "Apply", "Apply
// To All" and the two colour buttons change the song, each through the song's
// copy of the tracks it edits and as one undo step; OK leaves the applying to
// the opener (ApplyToTrack). A field that holds no number is refused: the
// data-exchange box names it, it keeps the focus, the dialog stays open and
// nothing is stored. User-interface thread only.
class CDrawingSettingDlg : public CDialogImpl {
public:
    static constexpr int kDialogId = 244;
    static constexpr int kTopGapLabelId = 1147;
    static constexpr int kTopGapId = 1131;
    static constexpr int kSpaceAboveId = 1132;
    static constexpr int kSpaceBelowId = 1133;
    static constexpr int kLyricDistanceId = 1148;
    static constexpr int kLyricRowId = 1136;
    static constexpr int kNameId = 1139;
    static constexpr int kLyricSampleId = 1141;
    static constexpr int kNoteSampleId = 1142;
    static constexpr int kSubstituteSampleId = 1150;
    static constexpr int kLyricFontId = 1140;
    static constexpr int kNoteFontId = 1143;
    static constexpr int kSubstituteFontId = 1149;
    static constexpr int kShowLyricsId = 2254;
    static constexpr int kShowNotesId = 2255;
    static constexpr int kShowBarsId = 2256;
    static constexpr int kDefaultId = 1144;
    static constexpr int kApplyToAllId = 1145;
    static constexpr int kApplyId = 1146;
    static constexpr int kTrackColourId = 1151;
    static constexpr int kPageColourId = 1152;

    // The track at the index of the document's song; showTopGap offers the
    // first-row gap, which the painter keeps. Its buttons that change the song
    // each make one edit of it.
    CDrawingSettingDlg(CSongDocument& document, CNotationPainter& painter, int track, bool showTopGap,
                       QWidget* parent = nullptr);

    // The dialog's values into the track, the first-row gap excluded.
    void StoreValues(midi::CMidiTrack& track) const;
    // The first-row gap when offered, then the values into the track.
    void ApplyToTrack(midi::CMidiTrack& track) const;

    // The font sample of the id; null before the dialog initialised.
    CFontNameCtrl* Sample(int id) const;

    void accept() override;

protected:
    void LoadTexts() override;
    void OnInitDialog() override;

private:
    static constexpr int kCaptionRow = 505;
    // The labels of the fields, which have no id of their own in the template.
    static constexpr int kNameLabelId = 1138;
    static constexpr int kSpaceAboveLabelId = 1134;
    static constexpr int kSpaceBelowLabelId = 1135;
    static constexpr int kLyricDistanceLabelId = 1137;
    static constexpr int kLyricRowLabelId = 1130;
    static constexpr int kTracksGroupId = 2605;
    static constexpr int kLyricGroupId = 2608;
    static const ControlText kControlTexts[];

    struct Values {
        int topGap = 0;
        int spaceAbove = 0;
        int spaceBelow = 0;
        int lyricDistance = 0;
        int lyricRow = 0;
        int showLyrics = 0;
        int showNotes = 0;
        int showBars = 0;
    };

    void CreateSamples();
    void LoadFromTrack();
    void LoadControls();
    // The fields into the values; false, with the values as they were, at the
    // first field that holds no number.
    bool ReadControls();
    void OnFont(int sampleId, int showSample);
    void OnDefault();
    void OnApply();
    void OnApplyToAll();
    void OnTrackColour();
    void OnPageColour();
    const midi::CMidiTrack* Track() const;

    CSongDocument& m_document;
    CMusicScore& m_song;
    CNotationPainter& m_painter;
    int m_track;
    bool m_showTopGap;
    Values m_values;
    QString m_name;
    CFontNameCtrl* m_lyricSample = nullptr;
    CFontNameCtrl* m_noteSample = nullptr;
    CFontNameCtrl* m_substituteSample = nullptr;
    QLineEdit* m_topGap;
    QLineEdit* m_spaceAbove;
    QLineEdit* m_spaceBelow;
    QLineEdit* m_lyricDistance;
    QLineEdit* m_lyricRow;
    QLabel* m_nameLabel;
    QCheckBox* m_showLyrics;
    QCheckBox* m_showNotes;
    QCheckBox* m_showBars;
};

// The frame's track drawing command: the dialog above, run for the song's track.
class CDrawingSettingCommand final : public CTrackDrawingDialog {
public:
    // The painter outlives the command.
    explicit CDrawingSettingCommand(CNotationPainter& painter) : m_painter(painter) {}
    bool Run(QObject* parent, CSongDocument& document, int track, bool firstVisible) override;
    void ApplyToTrack(midi::CMidiTrack& track) override;

private:
    CNotationPainter& m_painter;
    // The last run's dialog, whose confirmed values OK applies.
    std::unique_ptr<CDrawingSettingDlg> m_dialog;
};
