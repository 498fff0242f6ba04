#pragma once

#include "dialogs/DialogImpl.h"
#include "symbols/FreeNoteCtrl.h"

class CFontNameCtrl;
class CListCtrlEx;
class CNoteCodeParser;
class CSongDocument;
class CSymbolScene;
class QCheckBox;
class QLineEdit;

// The builder of a free note's rows: one table row per note (its text,
// accidental, octave mark, augmentation dots, duration and cell width), typed
// note codes turned into rows, the note font and the sound and display options.
// The row commands work on the dialog's own copy of the free note; OK, with at
// least one row, writes the table and the options into the free note it was
// opened on, and Cancel leaves that one as it was. "Apply To Track" gives the
// chosen font to every free note of the song's current track as one edit of the
// document. User-interface thread only.
class CFreeNotePropertyDlg : public CDialogImpl {
public:
    static constexpr int kDialogId = 388;
    static constexpr int kSelectedRowLabelId = 3191;
    static constexpr int kInsertBelowId = 3195;
    static constexpr int kInsertAboveId = 3200;
    static constexpr int kDeleteRowId = 1001;
    static constexpr int kTupletId = 2255;
    static constexpr int kShownId = 2256;
    static constexpr int kTableId = 3113;
    static constexpr int kCodeId = 3606;
    static constexpr int kCodeToRowsId = 3201;
    static constexpr int kFontId = 3194;
    static constexpr int kFontSampleId = 3197;
    static constexpr int kDefaultFontId = 3198;
    static constexpr int kApplyToTrackId = 3199;
    static constexpr int kResetWidthId = 3196;
    static constexpr int kSoundsId = 2254;
    static constexpr int kSoundBeforeId = 2257;
    static constexpr int kAutoPositionId = 2258;

    // The table's columns.
    enum Column { kIndexColumn, kTextColumn, kAccidentalColumn, kOctaveColumn, kDotsColumn, kDurationColumn,
                  kWidthColumn };

    // What the dialog reaches; none is owned.
    struct Services {
        // Where the free note is placed and measured.
        const CSymbolScene& scene;
        // Whose free-note parse turns typed codes into rows.
        CNoteCodeParser& parser;
        // Whose song's current track "Apply To Track" edits.
        CSongDocument& document;
    };
    CFreeNotePropertyDlg(CFreeNoteCtrl& symbol, const Services& services, QWidget* parent = nullptr);
    ~CFreeNotePropertyDlg() override;

    CListCtrlEx& Table() const { return *m_table; }
    // The chosen font's sample; null before the dialog initialised.
    CFontNameCtrl* FontSample() const { return m_fontSample; }
    // The copy the row commands work on.
    const CFreeNoteCtrl& Working() const { return m_work; }

    // With no row the dialog says so and stays open.
    void accept() override;

protected:
    void LoadTexts() override;
    void OnInitDialog() override;

private:
    static constexpr DialogTemplate kTemplate{kDialogId, true, "FreeNotePropertyDlg"};
    static constexpr int kTemplateWidth = 317;
    static constexpr int kTemplateHeight = 219;

    static constexpr int kCaptionRow = 1022;
    static constexpr int kSelectedRowRow = 1032;
    static constexpr int kFontRow = 1033;
    static constexpr int kResetWidthRow = 1034;
    static const ControlText kControlTexts[];
    static constexpr int kNoRowRow = 1442;

    // The column titles (rows 1023 to 1029) and widths in pixels.
    struct TableColumn {
        int titleRow;
        int width;
    };
    static constexpr TableColumn kColumns[] = {{1023, 50}, {1024, 75}, {1025, 65}, {1026, 65},
                                               {1027, 65}, {1028, 70}, {1029, 60}};

    struct Options {
        int sounds = 0;
        int soundBefore = 0;
        int tuplet = 0;
        int shown = 0;
        int autoPosition = 0;
    };

    // The table, the options and the chosen font into the free note, placed
    // again at its own rectangle with its new size.
    void Apply(CFreeNoteCtrl& target);
    // The check boxes into the options, or the options into them.
    void ExchangeOptions(bool save);
    void FillTable();
    void AppendRow(const FreeNoteRow& row);
    // The table row's values; the default row for an index outside the table.
    FreeNoteRow ReadRow(int item) const;
    void OnInsertRow(bool below);
    void OnDeleteRow();
    // Every cell as wide as its content.
    void OnResetWidths();
    void OnCodeToRows();
    void OnFont();
    void OnDefaultFont();
    void OnApplyToTrack();

    CFreeNoteCtrl& m_symbol;
    const CSymbolScene& m_scene;
    CNoteCodeParser& m_parser;
    CSongDocument& m_document;
    CFreeNoteCtrl m_work;
    Options m_options;
    CListCtrlEx* m_table;
    QLineEdit* m_code;
    CFontNameCtrl* m_fontSample = nullptr;
    QCheckBox* m_sounds;
    QCheckBox* m_soundBefore;
    QCheckBox* m_tuplet;
    QCheckBox* m_shown;
    QCheckBox* m_autoPosition;
};
