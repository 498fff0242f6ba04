#pragma once

#include "dialogs/DialogImpl.h"
#include "layout/PageSize.h"

#include <QString>

#include <array>
#include <functional>

class CFontNameCtrl;
class CMusicScore;
class CSongDocument;
class CSongEdit;
class CSymbolScene;
class CTitle;
class QCheckBox;
class QLabel;
class QLineEdit;

// What the song information dialog works with besides the document: the scene
// its items are measured in, the page the title block is placed on, the frame's
// commands it runs by id (the key and time signature dialog, the tempo dialog)
// and the score refresh that follows "应用" or a new default layout.
struct SongInfoServices {
    const CSymbolScene& scene;
    std::function<PageGeometry()> page;
    std::function<void(int id)> runCommand;
    std::function<void()> refresh;
};

// The song's title block as the user edits it: the six texts (title, second
// title, composer, lyricist, rights notice, remark), the fonts of the seven
// items that show, and whether the key marking, time signature and tempo mark
// show. The fonts chosen stay in their samples until the dialog applies.
// Applying stores everything in the title block, puts its items back at their
// default places and writes the texts into track 0, all as one edit of the song
// (one undo step); applying what the song already holds changes nothing.
// "设为默认位置" puts the items back at their default places, one undo step
// when any moved, and takes none of the dialog's values.
//
// The frame keeps one instance as a pane of its song information tool window,
// where OK and Cancel hide the window; a key or tempo marking outside the title
// block runs one of its own, where they end the run. User-interface thread only.
class CMusicScoreInfoDlg : public CDialogImpl {
public:
    static constexpr int kDialogId = 249;
    // The edits, in the order they load and save.
    enum : int { kTitleEdit = 1176, kSecondTitleEdit, kComposerEdit, kLyricistEdit, kRightsEdit, kRemarkEdit };
    enum : int { kShowKeyId = 2254, kShowMeterId = 2255, kShowTempoId = 2256 };
    enum : int { kResetLayoutId = 3026, kKeyMeterId = 3028, kTempoId = 3029, kApplyId = 3031 };
    // The seven font samples, each with the button that chooses its font.
    enum Sample { kTitleFont, kSecondTitleFont, kLyricistFont, kComposerFont, kMeterFont, kKeyFont, kTempoFont,
                  kSampleCount };
    static constexpr std::array<int, kSampleCount> kFontButtonIds = {3015, 3017, 3021, 3019, 3025, 3023, 3027};
    // The frame's commands its buttons run.
    static constexpr int kKeyMeterCommand = 32999;
    static constexpr int kTempoCommand = 32820;

    enum class Mode { kToolPane, kModal };

    CMusicScoreInfoDlg(CSongDocument& document, SongInfoServices services, Mode mode, QWidget* parent = nullptr);

    // Fills the dialog from the song's title block; the field code (2 title,
    // 3 second title, 4 lyricist, 5 composer) is the one FocusInitialField
    // focuses.
    void LoadSongInfo(int field);
    // Focuses the edit of the stored field with its whole text selected; other
    // codes focus nothing.
    void FocusInitialField();
    // The dialog's values into the song; 0 when a field could not be read.
    int Apply();
    // Captions from the text table, and the dialog colour.
    void SetTexts();

    // Whether the tool window shows the pane: set by whoever shows it, cleared
    // when it closes.
    bool IsShown() const;
    void SetShown(bool shown) { m_shown = shown; }

    // A font sample; null before the dialog initialised.
    CFontNameCtrl* FontSample(Sample sample) const { return m_samples[sample]; }

    void accept() override { OnCloseCmd(true); }
    void reject() override { OnCloseCmd(false); }

protected:
    void LoadTexts() override;
    void OnInitDialog() override;

private:
    static constexpr int kFontRow = 671;
    static constexpr int kShowRow = 672;
    // "标题栏信息", the caption of the dialog run on its own.
    static constexpr int kCaptionRow = 664;
    // "设为默认位置".
    static constexpr int kResetLayoutRow = 1614;
    // The label before each edit, with its resource text and its row.
    struct FieldLabel {
        int id;
        const char* text;
        int row;
    };
    static constexpr std::array<FieldLabel, 6> kEditLabels = {{{2647, "歌曲名:", 665},
                                                              {2648, "副标题:", 666},
                                                              {2649, "曲作者:", 667},
                                                              {2650, "词作者:", 668},
                                                              {2651, "版权信息:", 669},
                                                              {2652, "备注:", 670}}};
    // The label texts that are labels of their own in the table.
    static constexpr FieldLabel kKeyLabel = {2653, "调号:", 676};
    static constexpr FieldLabel kMeterLabel = {2654, "拍号:", 675};
    static constexpr FieldLabel kTempoLabel = {2655, "速度:", 677};
    static const ControlText kControlTexts[];
    static QLabel* MakeLabel(QWidget* parent, const FieldLabel& label);

    // Moves one edit's text; false, with the data-exchange box, when it fails.
    bool ExchangeText(int id, QString& text, bool save);
    bool ExchangeTexts(bool save);
    // Whether what the dialog holds differs from the song's title block.
    bool DiffersFromSong() const;
    void StoreSongInfo(CSongEdit& edit);
    void OnFont(Sample sample);
    void OnApply();
    void OnResetLayout();
    void OnCloseCmd(bool ok);
    CTitle& Title() const;

    CSongDocument& m_document;
    SongInfoServices m_services;
    const Mode m_mode;
    bool m_shown = false;
    int m_field = 2;
    int m_showMeter = 1;
    int m_showKey = 1;
    int m_showTempo = 1;
    std::array<QString, 6> m_texts;
    std::array<CFontNameCtrl*, kSampleCount> m_samples{};
    QCheckBox* m_showKeyBox;
    QCheckBox* m_showMeterBox;
    QCheckBox* m_showTempoBox;
};
