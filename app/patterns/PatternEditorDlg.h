#pragma once

#include "accomp/ChordManagerHost.h"
#include "app/toolwindows/PatternEditorPanel.h"
#include "app/toolwindows/ToolWindow.h"
#include "dialogs/SpinEdit.h"

#include <QString>

#include <array>
#include <functional>
#include <span>
#include <vector>

class CFileChooser;
class CShellServices;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QTreeWidget;
namespace midi {
class CChordManager;
class CMidiTrack;
} // namespace midi

// The controls of a pattern editor and the rows of their texts: the chord and
// the drum editors lay out the same window under their own ids.
struct PatternEditorLayout {
    int rangeGroup, sourceLabel, sourceBox, refresh, showOnly;
    int meterLabel, numeratorBox, denominatorBox;
    int startLabel, startEdit, startSpin, countLabel, countEdit, countSpin;
    int previous, next, play, stop;
    int nameLabel, nameEdit;
    int importButton, modify, add, list, preview, remove, clearAll, exportButton;
    std::span<const CDialogImpl::ControlText> texts;
    // The file dialogs' filter, the library's kind first.
    const char* filter;
};

// What a pattern editor asks of the frame.
struct PatternEditorActions {
    // The frame's Play and Stop on the song.
    std::function<void()> play;
    std::function<void()> stop;
    // The frame's file dialogs.
    std::function<CFileChooser&()> chooser;
};

// A pattern editor: a tool window that captures whole bars of a source track
// as patterns, collects them in its own list, previews them, and reads and
// writes that list as a library file. The list is separate from the engine's
// libraries. While it is shown the engine keeps its range at the cursor. The
// twins differ in the pattern they make and in what a row carries besides its
// name. User-interface thread only; a preview plays a copy on the engine's
// player, stopped first by every command that changes the list.
template <class Pattern>
class CPatternEditorDlg : public CToolWindow, public CPatternEditorPanel, public midi::CPatternWindow {
public:
    using Actions = PatternEditorActions;
    static constexpr int kMaxBarCount = 8;
    static constexpr int kClose = 1;

    CPatternEditorDlg(const ToolWindowTemplate& windowTemplate, QWidget& frame, const PatternEditorLayout& layout,
                      CShellServices& services, midi::CChordManager& engine, Actions actions);
    ~CPatternEditorDlg() override;

    void Show(int flag) override;
    // The range and the time signature of the bar at the cursor; the count 1.
    void SyncToCursor();
    // The source track at the source list's choice; null when it is empty.
    // GetSourceTrack reads the controls first.
    const midi::CMidiTrack* GetSourceTrack();
    int GetSourceTrackIndex() const;

    bool IsShown() const override { return bShown != 0 && isVisible(); }
    void ShowAt(int tick) override;
    void Hide() override { Show(0); }

    void OnAdd();
    void OnModify();
    void OnRowChosen();
    void OnPreview();
    void OnDelete();
    void OnClearAll();
    void OnImport();
    void OnExport();
    void OnNext();
    void OnPrevious();
    void OnRefresh();
    void OnFocusSource();

    const std::vector<Pattern>& GetPatterns() const { return Patterns; }
    int StartBar() const { return nStartBar; }
    int BarCount() const { return nBarCount; }
    int BeatsPerBar() const { return nBeatsPerBar; }
    int BeatUnit() const { return nBeatUnit; }
    const QString& Name() const { return strName; }
    const std::vector<int>& SourceTrackIndices() const { return SourceTracks; }

    void reject() override { Show(0); }

protected:
    void LoadTexts() override;
    void hideEvent(QHideEvent* event) override;

    // Whether a track on the channel can be a source.
    virtual bool IsSourceChannel(int channel) const = 0;
    // The twin's own fields: into the members (save) or the controls.
    virtual void ExchangeOwnFields(bool save) = 0;
    // A new pattern's fields of the twin's own, before the capture.
    virtual void ShapeNewPattern(Pattern& pattern) const = 0;
    // A chosen row's fields of the twin's own into the members.
    virtual void TakeOwnFields(const Pattern& pattern) = 0;
    // "修改": the twin's fields into the chosen pattern.
    virtual void ModifyOwnFields(Pattern& pattern) const = 0;

    // Reads (save) or writes every control; the twin writes them once its own
    // controls are built.
    void Exchange(bool save);
    // Where the twin puts its own controls.
    QGridLayout& OwnFieldsArea() const { return *m_ownFields; }

    int bShown = 0;
    int bShowOnly = 0;
    std::vector<Pattern> Patterns;
    int nStartBar = 1;
    int nBarCount = 1;
    int nBeatsPerBar = 4;
    int nBeatUnit = 4;
    QString strName;
    std::vector<int> SourceTracks;

private:
    // The list's column widths and title rows, and the new pattern's name.
    static constexpr std::array<int, 5> kColumnWidths = {60, 120, 60, 60, 60};
    static constexpr std::array<int, 5> kColumnTitles = {229, 230, 231, 232, 235};
    static constexpr int kDefaultNameRow = 199;

    void BuildControls();
    // The source, show-only and time signature choices.
    void BuildRangeChoices();
    // The range group: the choices, the start and count spins, the stepping
    // and the play buttons.
    QGroupBox* BuildRangeGroup();
    // The pattern's name, under the range group.
    void BuildOwnFields();
    // Import, modify and add.
    QHBoxLayout* BuildListCommands();
    void BuildList();
    // Preview, delete, clear all, export and close.
    QHBoxLayout* BuildRowCommands();
    void Reset();
    void FillSourceTracks();
    void FillList();
    int SelectedRow() const;
    void SelectRow(int row);
    // The range a bar count forward (1) or back (-1), held inside the song.
    void MoveRange(int direction);
    void OnStartSpun(int value);
    void OnCountSpun(int value);

    const PatternEditorLayout& m_layout;
    CShellServices& m_services;
    midi::CChordManager& m_engine;
    Actions m_actions;
    CSpinEdit m_start;
    CSpinEdit m_count;
    QComboBox* m_source = nullptr;
    QComboBox* m_numerators = nullptr;
    QComboBox* m_denominators = nullptr;
    QTreeWidget* m_list = nullptr;
    QGridLayout* m_ownFields = nullptr;
};
