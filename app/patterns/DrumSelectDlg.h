#pragma once

#include "accomp/ChordManagerHost.h"
#include "app/toolwindows/PatternSelectPanel.h"
#include "app/toolwindows/ToolWindow.h"
#include "dialogs/SpinEdit.h"
#include "platform/FindFileEx.h"

#include <QString>

#include <array>
#include <functional>
#include <utility>
#include <vector>

class CFileChooser;
class CShellServices;
class QAbstractButton;
class QComboBox;
class QTreeWidget;
namespace midi {
class CChordManager;
class CDrum;
} // namespace midi

// The drum pattern browser (tool window 324): the engine's drum library in a
// list, the drum library files of the styles folder for the song's time
// signatures, and the commands that put the chosen pattern at a bar of the
// drum part track, fill bars with it, clear a bar's pattern and step through
// the bars. Every change of the song is one undo step of the engine's. The
// library is the engine's, never copied. User-interface thread only; a
// preview plays a copy on the engine's player.
class CDrumSelectDlg final : public CToolWindow, public CPatternSelectPanel, public midi::CPatternWindow {
public:
    enum : int {
        kDataLabel = 2623, kAutoClear = 2254, kClearAll = 2437, kImport = 2436, kList = 2435, kFilesLabel = 2624,
        kFileList = 3113, kMeterLabel = 2622, kMeterBox = 3440, kBarLabel = 2620, kBarEdit = 2439, kBarSpin = 2440,
        kBeatLabel = 2621, kBeatEdit = 2419, kBeatSpin = 2219, kPrevious = 2542, kNext = 2543, kPlay = 2438,
        kFillNext = 2544, kAllBars = 3443, kCountedBars = 3444, kCountEdit = 3445, kCountSpin = 2216, kInput = 2541,
        kClear = 2540, kClose = 1
    };
    // The highest bar and bar count the spins offer.
    static constexpr int kMaxBar = 500;
    // The text rows of the messages.
    static constexpr int kNoTrackRow = 1506;
    static constexpr int kInsertFailedRow = 1507;
    static constexpr int kClearFailedRow = 1508;

    // The chooser gives the frame's file dialogs.
    CDrumSelectDlg(const ToolWindowTemplate& windowTemplate, QWidget& frame, CShellServices& services,
                   midi::CChordManager& engine, std::function<CFileChooser&()> chooser);
    ~CDrumSelectDlg() override;

    // The bar and beat that hold the tick; the beat spin goes up to the bar's
    // numerator.
    void SetPosition(int tick) override;
    // 0-based bar and beat into the fields.
    void SetBarBeat(int bar, int beat);
    // 1 loads the "DRUM_FILE" library quietly until it has loaded once, lists
    // the song's time signatures and the library files of the first, and shows
    // the window; anything else hides it.
    void Show(int flag) override;
    bool IsShown() const override { return bShown != 0 && isVisible(); }
    // The engine keeps a shown browser at the cursor's bar and beat.
    void ShowAt(int tick) override;
    void Hide() override { Show(0); }

    // The commands, as their controls run them.
    void OnInput();
    void OnFillNext();
    void OnClear();
    void OnPrevious();
    void OnNext();
    void OnPlay();
    void OnPatternClicked();
    void OnImport();
    void OnClearAll();
    void OnMeterChosen();
    void OnLibraryFileOpened(int row);

    int Bar() const { return nBar; }
    int Beat() const { return nBeat; }
    int BarCount() const { return nBarCount; }
    int RangeMode() const { return nRangeMode; }
    const std::vector<std::pair<int, int>>& GetMeters() const { return Meters; }
    const std::vector<FoundFileItem>& GetLibraryFiles() const { return LibraryFiles; }
    // Whether the "DRUM_FILE" library is still to be loaded at the next Show.
    bool LibraryPending() const { return bLibraryNotLoaded != 0; }

    void reject() override { Show(0); }

protected:
    void LoadTexts() override;
    void hideEvent(QHideEvent* event) override;

private:
    static const ControlText kControlTexts[];
    // The pattern list's and the library files' column widths and titles; the
    // files' titles stay in Chinese in every language.
    static constexpr std::array<int, 5> kColumnWidths = {50, 100, 50, 60, 60};
    static constexpr std::array<int, 5> kColumnTitles = {229, 230, 231, 232, 235};
    static constexpr std::array<int, 3> kFileColumnWidths = {50, 60, 120};
    static constexpr const char* kFileColumnTitles[] = {"序号", "拍号", "文件名"};

    void BuildControls();
    // Reads (save) or writes every control; false when a number cannot be read.
    bool Exchange(bool save);
    void FillMeters();
    void FillLibraryFiles();
    void FillList();
    // The chosen library pattern, its bar index reset; null when none is chosen.
    midi::CDrum* ChosenPattern();
    // Whether the current track is the drum part track; with no current track
    // the box says so.
    bool DrumTrackIsCurrent() const;
    // With the controls read and the drum track current, the change; a failure
    // shows the row's message.
    void ChangeDrumTrack(int failureRow, const std::function<void()>& change);
    // Appends the library file (emptied first with replace) and lists it.
    void LoadLibraryFile(const QString& path, bool replace);
    // The bar, beat or count spun to the value; the cursor follows.
    void OnSpun(int CDrumSelectDlg::*field, CSpinEdit& pair, int value);
    // The bar and beat stepped by the engine, which moves the cursor.
    void StepBar(int (midi::CPatternCursor::*step)(int&, int&));

    CShellServices& m_services;
    midi::CChordManager& m_engine;
    std::function<CFileChooser&()> m_chooser;

    int bShown = 0;
    int bAutoClear = 1;
    int nBar = 1;
    int nBeat = 1;
    int nRangeMode = 1;
    int nBarCount = 1;
    // Set until the "DRUM_FILE" library has loaded once; the browser lives as
    // long as the frame, so once per run.
    int bLibraryNotLoaded = 1;
    std::vector<std::pair<int, int>> Meters;
    std::vector<FoundFileItem> LibraryFiles;

    CSpinEdit m_bar;
    CSpinEdit m_beat;
    CSpinEdit m_count;
    QTreeWidget* m_list = nullptr;
    QTreeWidget* m_files = nullptr;
    QComboBox* m_meters = nullptr;
    std::vector<QAbstractButton*> m_rangeButtons;
};
