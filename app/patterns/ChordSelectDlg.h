#pragma once

#include "accomp/ChordManagerHost.h"
#include "app/toolwindows/PatternSelectPanel.h"
#include "app/toolwindows/ToolWindow.h"
#include "dialogs/SpinEdit.h"
#include "model/ChordBase.h"
#include "platform/FindFileEx.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class CFileChooser;
class CShellServices;
class QAbstractButton;
class QComboBox;
class QTreeWidget;
class QWidget;
namespace midi {
class CChordManager;
} // namespace midi

// The chord pattern browser (tool window 327): the engine's chord library in a
// list, the chord library files of the styles folder for the song's time
// signatures, the root and chord kind of the chord to write, and the commands
// that put a pattern at a bar of the current chord part track, set the chord
// of the patterns of every chord part track at a bar (section mode), clear a
// bar's pattern, step through the bars and fill bars with the chords a melody
// suggests (smart mode). Every change of the song is one undo step of the
// engine's. The library is the engine's and stays as loaded: a pattern is
// placed and previewed as a copy on the chosen root. User-interface thread
// only; a preview plays a copy on the engine's player.
class CChordSelectDlg final : public CToolWindow, public CPatternSelectPanel, public midi::CPatternWindow {
public:
    enum : int {
        kSmartMode = 3506, kAutoClear = 3507, kInput = 3508, kClose = 3509, kClearAll = 3510, kClear = 3511,
        kPrevious = 3512, kNext = 3513, kFillNext = 3514, kChordName = 3515, kImport = 3516, kPlay = 3517,
        kList = 3518, kBarEdit = 3519, kBarSpin = 3520, kBeatEdit = 3521, kBeatSpin = 3522, kCountEdit = 3523,
        kCountSpin = 3524, kRootBox = 3525, kKindBox = 3526, kChordNameLabel = 3527, kBarLabel = 3528,
        kBeatLabel = 3529, kFirstRoot = 3530, kDataLabel = 3542, kMeterLabel = 3543, kFilesLabel = 3544,
        kFirstKind = 3545, kFileList = 3553, kMelodyLabel = 3555, kFirstFilter = 3556, kMelodyBox = 3561,
        kMeterBox = 3562, kAllBars = 3563, kCountedBars = 3564, kSectionMode = 3565, kBarMode = 3566
    };
    static constexpr int kRootCount = 12;
    static constexpr int kKindCount = 6;
    static constexpr int kFilterCount = 5;
    // The widths of the two layouts, in pixels: section mode shows the left
    // column only.
    static constexpr int kBarModeWidth = 883;
    static constexpr int kSectionModeWidth = 262;
    // The highest bar and bar count the spins offer; the beat spin offers 1..4.
    static constexpr int kMaxBar = 500;
    static constexpr int kMaxBeat = 4;
    // The text rows of the messages.
    // "段落模式" and "小节模式".
    static constexpr int kSectionModeRow = 1781;
    static constexpr int kBarModeRow = 1782;
    static constexpr int kNoTrackRow = 1517;
    static constexpr int kInsertFailedRow = 1518;
    static constexpr int kClearFailedRow = 1519;
    static constexpr int kNoMelodyRow = 1520;
    static constexpr int kFillFailedRow = 1521;

    // The chooser gives the frame's file dialogs.
    CChordSelectDlg(const ToolWindowTemplate& windowTemplate, QWidget& frame, CShellServices& services,
                    midi::CChordManager& engine, std::function<CFileChooser&()> chooser);
    ~CChordSelectDlg() override;

    // The bar and beat that hold the tick, the layout mode applied again.
    void SetPosition(int tick) override;
    // 0-based bar and beat into the fields.
    void SetBarBeat(int bar, int beat);
    // 1 loads the "CHORD_FILE" library quietly the first time (once per run,
    // also when it cannot be read), lists the melody tracks, the song's time
    // signatures and the library files of the first, and shows the window;
    // anything else hides it.
    void Show(int flag) override;
    bool IsShown() const override { return bShown != 0 && isVisible(); }
    // The engine keeps a shown browser at the cursor's bar and beat.
    void ShowAt(int tick) override;
    void Hide() override { Show(0); }
    // 0 section mode (the left column, 262 pixels wide), 1 bar mode (all of
    // it, 883 pixels wide).
    void SetLayoutMode(int mode);

    // The commands, as their controls run them.
    void OnInput();
    void OnFillNext();
    void OnClear();
    void OnPrevious();
    void OnNext();
    void OnPlay();
    void OnPatternClicked();
    void OnPatternDoubleClicked();
    void OnRootClicked();
    void OnSmartMode();
    void OnImport();
    void OnClearAll();
    void OnLibraryFilesChanged();
    void OnLibraryFileOpened(int row);

    int Bar() const { return nBar; }
    int Beat() const { return nBeat; }
    int BarCount() const { return nBarCount; }
    int RangeMode() const { return nRangeMode; }
    int LayoutMode() const { return nLayoutMode; }
    int RootIndex() const { return nRootIndex; }
    int ChordKind() const { return nChordKind; }
    int PartFilter() const { return nPartFilter; }
    const QString& ChordName() const { return strChordName; }
    const std::vector<int>& GetMelodyTracks() const { return MelodyTracks; }
    const std::vector<std::pair<int, int>>& GetMeters() const { return Meters; }
    const std::vector<FoundFileItem>& GetLibraryFiles() const { return LibraryFiles; }
    // Whether the "CHORD_FILE" library is still to be loaded at the next Show.
    bool LibraryPending() const { return bLibraryNotLoaded != 0; }
    // The chosen pattern's copy as it would be placed: the library pattern of
    // the selected row on the chosen root; none without a selected row.
    std::optional<midi::CChord> ChosenCopy() const;

    void reject() override { Show(0); }

protected:
    void LoadTexts() override;
    void hideEvent(QHideEvent* event) override;

private:
    static const ControlText kControlTexts[];
    // The pattern list's and the library files' column widths and title rows.
    static constexpr std::array<int, 5> kColumnWidths = {40, 115, 40, 40, 40};
    static constexpr std::array<int, 5> kColumnTitles = {229, 230, 231, 232, 235};
    static constexpr std::array<int, 3> kFileColumnWidths = {40, 40, 120};
    static constexpr std::array<int, 3> kFileColumnTitles = {229, 231, 500};

    void BuildControls();
    QWidget* BuildLeftColumn();
    QWidget* BuildRightPane();
    // Reads (save) or writes every control. A number that cannot be read is
    // reported and keeps its value; false then.
    bool Exchange(bool save);
    // The controls enabled for the layout and smart modes.
    void EnableControls();
    void FillMelodyTracks();
    void FillMeters();
    void FillLibraryFiles();
    void FillList();
    // The current track's accompaniment part; -1 for a plain track, and with
    // no current track the box asks for one and -2 comes back.
    int CurrentPart() const;
    // The change run with its failure's message.
    static void Guarded(int failureRow, const std::function<void()>& change);
    void PutPatternAtBar();
    void SetChordOnAllParts();
    // Appends the library file (emptied first with replace) and lists it.
    void LoadLibraryFile(const QString& path, bool replace);
    // The bar, beat or count spun to the value; the cursor follows.
    void OnSpun(int CChordSelectDlg::*field, CSpinEdit& pair, int value);
    // The bar and beat stepped by the engine, which moves the cursor.
    void StepBar(int (midi::CPatternCursor::*step)(int&, int&));

    CShellServices& m_services;
    midi::CChordManager& m_engine;
    std::function<CFileChooser&()> m_chooser;

    int bShown = 0;
    int bSmartMode = 0;
    int nRangeMode = 1;
    int nBarCount = 1;
    int nPartFilter = 0;
    int nLayoutMode = 0;
    int nBar = 1;
    int nBeat = 1;
    int nChordKind = 0;
    int nRootIndex = 0;
    int bAutoClear = 1;
    QString strChordName;
    // Set until the "CHORD_FILE" library has been read once; the browser lives
    // as long as the frame, so once per run.
    int bLibraryNotLoaded = 1;
    std::vector<int> MelodyTracks;
    std::vector<std::pair<int, int>> Meters;
    std::vector<FoundFileItem> LibraryFiles;

    CSpinEdit m_bar;
    CSpinEdit m_beat;
    CSpinEdit m_count;
    QTreeWidget* m_list = nullptr;
    QTreeWidget* m_files = nullptr;
    QComboBox* m_melody = nullptr;
    QComboBox* m_meters = nullptr;
    QWidget* m_rightPane = nullptr;
    std::vector<QAbstractButton*> m_roots;
    std::vector<QAbstractButton*> m_kinds;
    std::vector<QAbstractButton*> m_filters;
    std::vector<QAbstractButton*> m_rangeButtons;
    std::vector<QAbstractButton*> m_layoutButtons;
};
