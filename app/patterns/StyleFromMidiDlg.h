#pragma once

#include "accomp/StyleFiles.h"
#include "app/toolwindows/StyleFromMidiPanel.h"
#include "app/toolwindows/ToolWindow.h"
#include "dialogs/DialogLists.h"

#include <QColor>
#include <QString>

#include <array>
#include <functional>
#include <initializer_list>

class CFileChooser;
class CListCtrlEx;
class CShellServices;
class CToolWindows;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLineEdit;
class QPlainTextEdit;
namespace midi {
class CChordManager;
}

// What the style maker asks of the frame.
struct StyleFromMidiActions {
    // The frame's key and time signature dialog at the cursor.
    std::function<void()> keyMeterSetting;
    // The frame's tempo dialog.
    std::function<void()> tempoSetting;
    // The score refreshed: the current track only (1) or every track (0).
    std::function<void(int currentOnly)> refreshScore;
    // The chord strip folded and the scroll view refreshed.
    std::function<void()> foldChordStrip;
    // The tracks window shows and unmutes exactly the song's selected tracks.
    std::function<void()> applyTrackSelection;
    // The main window's title, the caption of the window's questions.
    std::function<QString()> frameTitle;
    // The file dialogs.
    std::function<CFileChooser&()> fileChooser;
    // After tracks were added, removed or renamed: the tracks window follows.
    std::function<void()> tracksChanged;
};

// The style maker (tool window 420, "MIDI风格制作"): the song being edited
// made into a style of the program's own format. It edits the style's
// description (name, author, category, text, time signature and tempo) and its
// section table, the rows that say where each section lies in the song, its
// kind, major or minor form and length. The table is the live copy of the
// rows while the window is open; the rows and the description are kept in the
// application state's StyleMakingState, so they outlive the window and the
// song: every hide reads them back, every show loads them. The song's part
// tracks are made, recognised and analysed here; the sections are written as
// markers (one undo step), read back from the markers, saved and read as a
// template file, and exported as a style file; a style file opens as a song.
// User-interface thread only.
class CStyleFromMidiDlg final : public CToolWindow, public CStyleFromMidiPanel {
public:
    enum : int {
        kNameLabel = 3461, kName = 3412, kAuthorLabel = 3464, kAuthor = 3414, kCategoryLabel = 3462,
        kCategory = 3429, kDetailLabel = 3463, kDetail = 3413, kMeterLabel = 3465, kMeter = 3425,
        kTempoLabel = 3466, kTempo = 3415, kSetMeter = 3424, kSetTempo = 3426, kTableLabel = 3467,
        kSectionList = 3113, kInsertRow = 3418, kDeleteRow = 3420, kDeleteAllRows = 3428, kCompact = 3422,
        kRefresh = 3421, kOpenStyle = 3427, kWriteMarkers = 3416, kExportStyle = 3417, kExportTemplate = 3419,
        kImportTemplate = 3423, kCreateTracks = 3430, kChineseMarkers = 2255, kShowChordAliases = 2257,
        kShowNotes = 2256, kLoadFromMarkers = 3468, kRecogniseTracks = 3469, kAnalyse = 3470, kOk = 1, kCancel = 2
    };
    // The section table's columns.
    enum : int {
        kNumberColumn, kKindColumn, kMarkColumn, kTypeColumn, kStartColumn, kBarsColumn, kRemarkColumn,
        kColumnCount
    };
    // The preset layout's columns.
    enum : int {
        kPresetNumberColumn, kPresetNameColumn, kPresetStartColumn, kPresetBarsColumn, kPresetTriadColumn,
        kPresetOnColumn, kPresetRemarkColumn, kPresetColumnCount
    };
    static constexpr int kCaptionRow = 1201;
    static constexpr int kCategoryRow = 1225;
    static constexpr int kCategoryCount = 17;
    static constexpr int kCompactQuestionRow = 1249;
    static constexpr int kLoadFromMarkersRow = 1548;
    static constexpr int kRecogniseTracksRow = 1549;
    static constexpr int kAnalyseRow = 1550;
    static constexpr int kKindRow = 1551;
    static constexpr int kKindCount = 5;
    static constexpr int kChordTypeRow = 1556;
    static constexpr int kChordTypeCount = 7;
    static constexpr int kKeyRow = 1563;
    static constexpr int kKeyCount = 2;
    static constexpr int kPresetNameRow = 1565;
    static constexpr int kPresetCount = 9;
    static constexpr int kBarsUsedRow = 1574;
    static constexpr int kOnRow = 1575;
    static constexpr int kTriadRow = 1576;
    static constexpr int kSaveErrorRow = 1400;
    // The type of a minor row read from the song's markers: the minor triad.
    static constexpr int kMinorTriad = 3;
    static constexpr QColor kNumberColour = kNumberColumnBackground;
    static constexpr QColor kPresetOuterColour{170, 146, 206};
    static constexpr const char* kStyleFilter = "Style Files (*.sy);;All Files (*.*)";

    CStyleFromMidiDlg(const ToolWindowTemplate& windowTemplate, QWidget& frame, CShellServices& services,
                      midi::CChordManager& engine, StyleFromMidiActions actions);
    ~CStyleFromMidiDlg() override;

    // 1 loads the fields, shows the window with the section list focused and
    // folds the chord strip; anything else reads the fields back and hides it.
    void Show(int show) override;
    // The description into the controls, then the section table from the rows.
    void LoadFields();
    // The check boxes, the description (the time signature and tempo from the
    // song) and the section table back into the state.
    void SaveFields();
    // The description alone, either way.
    void LoadDescription();
    void SaveDescription();
    void ApplyUiTexts() { LoadTexts(); }
    // After the part tracks were recognised: the time signature, a proposed
    // name ("44拍_" + category + the style file's title), the parts' volumes
    // as the description and the tempo.
    void ShowTrackInfo();

    // The buttons.
    void OnSetMeter();
    void OnSetTempo();
    void OnOpenStyle();
    void OnCreateTracks();
    void OnRecogniseTracks();
    void OnAnalyse();
    void OnExportStyle();
    void OnExportTemplate();
    void OnImportTemplate();
    void OnRefresh();
    void OnCompactLayout();
    // A check box clicked.
    void OnCheckBox(int id);

    // The section table.
    // The marker name of a list row from its kind, bars and type cells.
    QString MarkerNameOfRow(int row, int number) const;
    // One list row as a section row named with the number; beat comes from the base.
    midi::FuncMouldInfo ReadSectionRow(int row, int number, const midi::FuncMouldInfo& base = {}) const;
    // The list from the state's rows, renumbered.
    void FillSectionTable();
    void AddSectionRow(const midi::FuncMouldInfo& row);
    // One list row rewritten; its start-bar cell only with withStart.
    void UpdateSectionRow(int index, const midi::FuncMouldInfo& row, bool withStart);
    void NumberRows();
    void InsertSectionRow();
    void DeleteSectionRow();
    void DeleteAllSectionRows();
    // The rows as markers on track 0, every other marker of the song gone:
    // one undo step.
    void WriteSectionMarkers();
    // A major and a minor row per section the song's markers mark.
    void LoadSectionsFromMarkers();
    // The kind cell of the row changed: the row's bars and type follow.
    void OnSectionKindChanged(int row);
    // The nine fixed rows of the preset layout.
    void FillPresetSectionTable();
    void AddPresetSectionRow(int preset, int startBar, int barCount, bool enabled, const QColor& colour);
    void UpdatePresetSectionRow(int row, int preset, int startBar, int barCount, bool enabled, const QColor& colour);

    CListCtrlEx& SectionList() { return *m_list; }
    bool IsPresetLayout() const { return m_presetLayout; }
    const QString& AuthorText() const { return m_authorText; }

    void reject() override { Show(0); }

protected:
    void LoadTexts() override;

private:
    static const ControlText kControlTexts[];
    // The section table's columns and the preset layout's: title row, width, alignment.
    struct Column {
        int titleRow;
        int width;
        Qt::Alignment alignment;
    };
    static constexpr Qt::Alignment kCentre = Qt::AlignCenter;
    static constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
    static constexpr std::array<Column, kColumnCount> kSectionColumns = {{
        {1242, 50, kCentre}, {1243, 139, kLeft}, {1244, 100, kLeft}, {1245, 90, kCentre},
        {1246, 60, kCentre}, {1247, 60, kCentre}, {1248, 90, kCentre},
    }};
    static constexpr std::array<Column, kPresetColumnCount> kPresetColumns = {{
        {1242, 50, kCentre}, {1243, 150, kLeft}, {1246, 60, kCentre}, {kBarsUsedRow, 80, kCentre},
        {1248, 80, kCentre}, {kOnRow, 60, kCentre}, {1248, 60, kCentre},
    }};

    // A button of a row and what it does.
    struct RowButton {
        int id;
        void (CStyleFromMidiDlg::*handler)();
    };
    void BuildControls();
    // The line edits, the section list and the check boxes.
    void BuildEditors();
    // The description's labels, edits and the meter and tempo buttons.
    QGridLayout* BuildDescriptionFields();
    // A row of the buttons, left-aligned.
    QHBoxLayout* BuildButtonRow(std::initializer_list<RowButton> buttons);
    // The check boxes, then the template and export buttons at the right.
    QHBoxLayout* BuildFileButtons();
    // OK and Cancel, both of which hide the window.
    QHBoxLayout* BuildCloseButtons();
    midi::StyleMakingState& State();
    // The three boxes into the state and the author edit into the author text.
    void ReadChecks();
    // The list's rows into the state's rows, renumbered.
    void ReadSectionTable();
    // The song's first time signature into the description, 4/4 without one;
    // shown.
    void TakeSongMeter();
    void ShowMeter();
    void Focus();
    void SetUpSectionColumns();
    void SetRowTexts(int index, const midi::FuncMouldInfo& row, bool withStart);

    CShellServices& m_services;
    midi::CChordManager& m_engine;
    StyleFromMidiActions m_actions;

    QString m_authorText = QStringLiteral("NV");
    // The style file opened last, shown in the caption.
    QString m_openedName;
    bool m_presetLayout = false;
    // Set while the list is filled, when its changes are not the user's.
    bool m_filling = false;

    QLineEdit* m_name = nullptr;
    QLineEdit* m_author = nullptr;
    QComboBox* m_category = nullptr;
    QPlainTextEdit* m_detail = nullptr;
    QLineEdit* m_meter = nullptr;
    QLineEdit* m_tempo = nullptr;
    CListCtrlEx* m_list = nullptr;
    QCheckBox* m_chineseMarkers = nullptr;
    QCheckBox* m_showNotes = nullptr;
    QCheckBox* m_showChordAliases = nullptr;
};

// Has the style maker made as the frame's tool window 420.
void InstallStyleFromMidi(CToolWindows& windows, CShellServices& services, midi::CChordManager& engine,
                          StyleFromMidiActions actions);
