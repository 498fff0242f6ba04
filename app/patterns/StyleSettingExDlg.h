#pragma once

#include "accomp/SongAccompaniment.h"
#include "accomp/StyleFiles.h"
#include "accomp/StyleRecords.h"
#include "app/patterns/SectionTree.h"
#include "app/toolwindows/ToolWindow.h"
#include "ui/TreeCtrl.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

class CDialogTabCtrl;
class CShellServices;
class CStyleAccParaSheet;
class CStyleProptySheet;
class CStyleSummarySheet;
class QAbstractButton;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLineEdit;
class QTableWidget;
class QVBoxLayout;
class CToolWindows;
namespace midi {
class CChordManager;
class CMidiTrack;
} // namespace midi

// What the configuration window asks of the frame.
struct StyleSettingActions {
    // The frame's Open command; the song it opens comes back through OnSongOpened.
    std::function<void()> openSong;
    // The main window's title, the caption of the window's questions.
    std::function<QString()> frameTitle;
    // The format version of the score file the song was read from.
    std::function<int()> fileVersion;
    // After tracks were added or removed: the tracks window and views follow.
    std::function<void()> tracksChanged;
    // Shows a folder in the desktop's file manager.
    std::function<void(const QString& folder)> openFolder;
};

// The accompaniment configuration window (tool window 425, "配置伴奏"): the
// melody track, the style of every time signature of the song (one row each:
// number, time signature, the hidden style name, the style chosen from the
// styles of that time signature, and the cell that opens the style browser),
// the full-volume and auto-intro switches, the intro bars, and the pages of
// the loaded style's tree, the song's plan and the advanced setting. It
// generates, updates and clears the accompaniment through the engine, each
// one undo step that keeps the plan and the styles with the tracks. The
// window keeps only its controls' values and the style it shows; the rest is
// the engine's and the song's. User-interface thread only; the section
// preview plays on the engine's style player.
class CStyleSettingExDlg final : public CToolWindow, public midi::CStyleHeaderList {
public:
    enum : int {
        kFileName = 3423, kFileLabel = 2681, kOpenSong = 3424, kMelodyLabel = 3427, kMelodyCombo = 3428,
        kStylesLabel = 2682, kStyleRows = 3425, kRefresh = 3430, kGenerate = 3429, kMaxVolume = 2255, kClearAcc = 3431,
        kUpdate = 3451, kOverwrite = 2254, kAutoIntro = 3581, kIntroBars = 3433, kChordGiven = 3446,
        kChordsInTurn = 3447, kTabs = 3576, kClose = 1
    };
    // The style rows' columns.
    enum : int { kNumberColumn, kMeterColumn, kNameColumn, kStyleColumn, kBrowseColumn, kColumnCount };
    static constexpr int kClearQuestionRow = 1529;
    static constexpr int kReplaceQuestionRow = 1530;
    static constexpr int kNoticeRow = 1272;

    CStyleSettingExDlg(const ToolWindowTemplate& windowTemplate, QWidget& frame, CShellServices& services,
                       midi::CChordManager& engine, StyleSettingActions actions);
    ~CStyleSettingExDlg() override;

    // 1 shows the window with the song's file, melody tracks, style rows and
    // plan; anything else hides it.
    void Show(int show);
    // After every open: the file, the melody tracks, the style rows (made again
    // from the bar grid when the song has no plan), the plan and the title.
    void OnSongOpened();
    void RefreshMelodyFile();
    // The captions and the texts of the controls in the current language.
    void ApplyUiTexts() { LoadTexts(); }
    // The rows from the song's style list, which is made again from the bar
    // grid with 1 (or when there is none); the first row's style is loaded
    // into the tree.
    void RefreshStyleRows(int rebuild);
    void AddStyleRow(const midi::MeterStyleRef& entry);
    // The style list the rows hold.
    std::vector<midi::MeterStyleRef> RowStyleFiles() const;
    // "生成伴奏": a new plan and the accompaniment, one undo step.
    void OnGenerate();
    // The accompaniment again over the plan as it is, one undo step.
    void UpdateAccompaniment();
    // "清除伴奏", after the question.
    void OnClear();
    // The style of the row's time signature at the header index becomes the
    // row's choice, after the question; the index, or -1 when nothing changed.
    int ApplyBrowsedStyle(int row, int headerIndex);
    // The row's style cell takes one of its choices, as its drop-down list
    // gives it (the same one again included); nothing for a name it does not offer.
    void ChooseStyle(int row, const QString& name);
    // The row's style cell took a style.
    void OnStyleCellChanged(int row);
    // The browse cell of the row: the style browser, modal.
    void OnBrowse(int row);
    void SetAutoIntro(int value);
    void SetIntroBars(int count);
    // The melody track chosen; null when there is none.
    const midi::CMidiTrack* GetMelodyTrack();
    int MelodyTrackIndex() const;
    void UpdateTitle();
    // Page 1 from the song's plan.
    void FillSectionRows();

    // The style shown in the tree and played by its previews.
    const midi::StyleMeterSet& CurrentStyle() const { return m_currentStyle; }
    int IntroBars() const { return m_introBars; }
    int ChordMode() const { return m_chordMode; }
    // The headers of the row's time signature, in the order of its choices.
    const std::vector<midi::StyleHeaderInfo>& RowHeaders(int row) const;
    // The choices of the row's style cell.
    QStringList RowChoices(int row) const;
    QTableWidget& StyleRows() { return *m_rows; }
    CStyleProptySheet& StylePage() { return *m_stylePage; }
    CStyleSummarySheet& SummaryPage() { return *m_summaryPage; }
    CStyleAccParaSheet& ParaPage() { return *m_paraPage; }
    CDialogTabCtrl& Tabs() { return *m_tabs; }
    midi::CChordManager& Engine() { return m_engine; }
    CShellServices& Services() { return m_services; }
    // The style browser's "浏览..." (the frame's opener unless replaced).
    void OpenFolder(const QString& folder) const;
    void SetFolderOpener(std::function<void(const QString& folder)> opener) { m_actions.openFolder = std::move(opener); }

    // The style-header list of the styles folder.
    int ReadHeadersForMeter(int numerator, int denominator, std::vector<midi::StyleHeaderInfo>& headers) override;
    // The styles folder scanned again into the list.
    void RescanStyleHeaders();

    void reject() override { Show(0); }

protected:
    void LoadTexts() override;
    void showEvent(QShowEvent* event) override;

private:
    static constexpr int kCaptionRow = 1169;
    static const ControlText kControlTexts[];
    static constexpr std::array<int, kColumnCount> kRowTitles = {229, 231, 1181, 1182, 1183};
    static constexpr std::array<int, kColumnCount> kRowWidths = {58, 58, 0, 216, 60};
    static constexpr int kBrowseTextRow = 1184;
    // The pages' tab texts.
    static constexpr std::array<int, 3> kPageRows = {1524, 1525, 1526};

    void BuildControls();
    // The style rows' table and its style and browse cells.
    void BuildStyleTable();
    // The check boxes, the intro edit and the hidden chord-mode radios.
    QGridLayout* BuildSwitches();
    // The tab control and its three pages.
    void BuildTabs();
    // The file, melody and styles rows, added to the column.
    void AddHeadingRows(QVBoxLayout& column);
    // Generate, clear, the hidden update and close.
    QHBoxLayout* BuildCommandButtons();
    // Reads (save) or writes every control; false when the intro bars cannot be read.
    bool Exchange(bool save);
    void FillMelodyCombo();
    // The style of the name into the current style and, when it loads, the tree.
    bool LoadCurrentStyle(const QString& name);
    // A yes-or-no question captioned with the main window's title.
    bool AskReplace() const;
    // Keeps the song's plan and the engine's flags as the controls say.
    void OnMaxVolumeClicked();
    void OnAutoIntroClicked();
    void OnOpenSongClicked();
    void OnRefreshClicked();

    CShellServices& m_services;
    midi::CChordManager& m_engine;
    StyleSettingActions m_actions;

    int m_overwrite = 1;
    int m_maxVolume = 1;
    int m_autoIntro = 0;
    int m_chordMode = 0;
    int m_introBars = 0;
    QString m_fileName;
    std::vector<int> m_melodyTracks;
    // Per row, the headers of its time signature.
    std::vector<std::vector<midi::StyleHeaderInfo>> m_rowHeaders;
    midi::StyleMeterSet m_currentStyle;

    QComboBox* m_melody = nullptr;
    QTableWidget* m_rows = nullptr;
    QLineEdit* m_introEdit = nullptr;
    std::vector<QAbstractButton*> m_chordModes;
    CDialogTabCtrl* m_tabs = nullptr;
    CStyleProptySheet* m_stylePage = nullptr;
    CStyleSummarySheet* m_summaryPage = nullptr;
    CStyleAccParaSheet* m_paraPage = nullptr;
};

// Page 0, "当前风格": the current style's tree with its preview.
class CStyleProptySheet final : public CDialogImpl {
public:
    enum : int { kTree = 3577, kPlay = 3578, kStop = 3579 };
    explicit CStyleProptySheet(CStyleSettingExDlg& owner);
    CTreeCtrl& Tree() { return *m_tree; }
    // A selected intro sets the owner's intro bars; then page 0 is shown.
    void OnSelectionChanged();
    // The selected section of the current style plays; nothing without one.
    void OnPlay();
    void OnStop();

protected:
    void LoadTexts() override;

private:
    static constexpr int kPlayRow = 887;
    static constexpr int kStopRow = 882;

    // The tree's selected section; an intro's variation becomes the chosen one.
    sectiontree::Choice ChooseSection();

    CStyleSettingExDlg& m_owner;
    CTreeCtrl* m_tree = nullptr;
};

// Page 1, "伴奏配置汇总": the song's plan, one row per entry.
class CStyleSummarySheet final : public CDialogImpl {
public:
    enum : int { kList = 3579 };
    explicit CStyleSummarySheet(CStyleSettingExDlg& owner);
    void FillSectionRows();
    void AddSectionRow(const QString& kindName, const QString& sectionName, int firstBar, int barCount,
                       const QColor& numberColour);
    QTreeWidget& List() { return *m_list; }

protected:
    void LoadTexts() override;

private:
    static constexpr std::array<int, 5> kSummaryTitles = {229, 230, 1185, 1186, 1187};
    static constexpr std::array<int, 5> kSummaryWidths = {70, 80, 80, 70, 70};

    CStyleSettingExDlg& m_owner;
    QTreeWidget* m_list = nullptr;
};

// Page 2, "高级设置": the auto-intro box, in step with the owner's.
class CStyleAccParaSheet final : public CDialogImpl {
public:
    enum : int { kAutoIntro = 3580 };
    explicit CStyleAccParaSheet(CStyleSettingExDlg& owner);
    void SetAutoIntro(int value);
    int AutoIntro() const { return m_autoIntro; }
    void OnClicked();

protected:
    void LoadTexts() override;

private:
    static constexpr int kParaAutoIntroRow = 1527;

    CStyleSettingExDlg& m_owner;
    int m_autoIntro = 0;
};

// Has the configuration window made as the frame's tool window 425.
void InstallStyleSetting(CToolWindows& windows, CShellServices& services, midi::CChordManager& engine,
                         StyleSettingActions actions);
