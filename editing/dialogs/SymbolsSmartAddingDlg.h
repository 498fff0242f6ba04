#pragma once

#include "editing/dialogs/FontSmartViewerCtrl.h"
#include "platform/gui/FileChooser.h"
#include "shell/ScoreViewPeers.h"

#include <QDialog>
#include <QString>

#include <optional>

class CDrawContext;
class CShellServices;

class CNamePrompt;
class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

// The font symbol window, which adds glyph entries to a catalogue group.
class CCatalogueGlyphPicker {
public:
    virtual ~CCatalogueGlyphPicker() = default;
    // Shows the window adding to the group.
    virtual void ShowForGroup(int group) = 0;
    // The palette chose another group: the window, while it adds to the
    // catalogue, adds to that one.
    virtual void FollowGroup(int group) = 0;
};

// The dialog that edits one catalogue entry in place.
class CCatalogueEntryEditor {
public:
    virtual ~CCatalogueEntryEditor() = default;
    // True when the user confirmed, the entry then changed.
    virtual bool EditEntry(QWidget* parent, SymbolEntry& entry) = 0;
};

// The symbol palette: the catalogue's groups in a list, the entries of the
// chosen group in a grid, and the chosen entry's description. The user picks
// the entry that goes to the score from it and edits the catalogue: entries,
// groups, ".smbl" files, the default and the initial catalogue. Modeless; the
// frame keeps it hidden outside symbol adding. Controls carry their ids as
// object names. User-interface thread only.
class CSymbolsSmartAddingDlg : public QDialog, public CSmartViewerHost, public CSymbolPaletteKeys {
public:
    enum ControlId {
        kIdClose = 1,
        kIdShowGroups = 2254,
        kIdGroupList = 3113,
        kIdEditEntry = 3241,
        kIdDeleteEntry = 3242,
        kIdAddGlyph = 3244,
        kIdRenameGroup = 3245,
        kIdGrid = 3246,
        kIdNewGroup = 3247,
        kIdDeleteGroup = 3248,
        kIdMoveUp = 3249,
        kIdMoveDown = 3250,
        kIdAddText = 3251,
        kIdExport = 3252,
        kIdImport = 3253,
        kIdDescription = 3254,
        kIdRestoreInitial = 3255,
        kIdSaveDefault = 3256,
        kIdLayoutSwitch = 3257,
        kIdGroupLabel = 3258,
    };

    // The services, the catalogue, the tool state, the command target, the
    // name prompt and the drawing context of the views it refreshes are not
    // owned and outlive the palette. Reads the default catalogue file into the
    // catalogue when there is one, and becomes the tool state's chosen-entry
    // source.
    CSymbolsSmartAddingDlg(CShellServices& services, CSymbolsLibrary& library, CSymbolStateManager& state,
                           CPaletteCommandTarget& commands, CNamePrompt& names, CDrawContext& context,
                           QWidget* parent = nullptr);
    ~CSymbolsSmartAddingDlg() override;

    // The font symbol window and the entry dialog (not owned); while one is
    // missing its button is disabled.
    void SetGlyphPicker(CCatalogueGlyphPicker* picker);
    void SetEntryEditor(CCatalogueEntryEditor* editor);
    // The file dialogs of export and import (not owned); the desktop's until set.
    void SetFileChooser(CFileChooser* chooser) { m_files = chooser != nullptr ? chooser : &m_desktopFiles; }

    // Shows the palette (in the page view its group sets the page placement
    // again) or hides it (ending page placement while nothing plays). It
    // opens centred on its parent the first time and where it was after.
    void Show(bool show);
    bool IsShown() const { return m_shown; }

    // The chosen entry of the listed group, made the tool state's current
    // symbol; null without one, and (after telling the user) for a page-symbol
    // entry while the scroll view is edited.
    const SymbolEntry* GetSelectedEntry() override;
    // The same for the fourth entry of the first group, the slur; null when
    // that group has fewer than four entries.
    const SymbolEntry* GetSlurEntry();
    // Whether the grid shows the clef group "谱号".
    bool IsClefGroupSelected() const;

    void ShowEntryDescription(const SymbolEntry& entry) override;
    bool AddAtListedNotes(const SymbolEntry& entry) override;
    void CreateToolSymbol(int tool) override;

    void HandleKey(int key) override;
    bool GetChosenEntry(int& shortcutKey, int& kind) const override;
    void AddChosenToNotes() override;

    // The description of an entry: its shortcut, where it goes at a note and
    // (in the extended layout, or when it has one) its text.
    static QString DescribeEntry(const SymbolEntry& entry, bool extended);
    const QString& Description() const { return m_description; }

    void FillGroupList();
    // The caption, the controls' texts and the description line in the current
    // language.
    void SetTexts();
    // Sizes the window for the layout, keeping the grid's width, and places the
    // controls.
    void LayoutControls(bool extended);

    CFontSmartViewerCtrl& Grid() { return *m_grid; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    QPushButton* AddButton(int id);
    QPushButton* Button(int id) const;
    // The controls placed for the client size and the catalogue's layout.
    void PlaceControls();
    // The widths of the group list and of the button column: the layout's 80
    // pixels, or what the current language's texts need.
    int ListWidth() const;
    int ColumnWidth() const;
    // The list's selected group; -1 when none is selected.
    int ListedGroup() const;
    const SymbolGroup* GroupAt(int group) const;
    // The grid on the group (when given and not negative), the list filled
    // again with the grid's group selected, and the grid laid out.
    void Refresh(std::optional<int> group = std::nullopt);
    // Page placement follows the group while nothing plays.
    void FollowPagePlacement(int pageSymbols);
    const SymbolEntry* TakeEntry(const SymbolGroup& group, int index);
    QString GroupCaption() const;
    // The shown group's name for the application state; none while hidden.
    void PublishGroup() const;
    void UpdateCaption();

    void OnClose();
    void OnGroupChosen();
    void OnAddGlyph();
    void AddTextEntry();
    void OnEditEntry();
    void OnDeleteEntry();
    void NewGroup();
    void RenameGroup();
    void OnDeleteGroup();
    void OnMoveGroup(bool up);
    void ExportGroups();
    void ImportGroups();
    void SaveAsDefault();
    void RestoreInitialGroups();
    void OnLayoutSwitch();
    QString ChooseFile(bool save);
    // Yes to a question under the notice caption.
    static bool Agreed(const QString& question);

    CShellServices& m_services;
    CSymbolsLibrary& m_library;
    CSymbolStateManager& m_state;
    CNamePrompt& m_names;
    CDrawContext& m_context;
    CCatalogueGlyphPicker* m_glyphPicker = nullptr;
    CCatalogueEntryEditor* m_entryEditor = nullptr;
    CQtFileChooser m_desktopFiles;
    CFileChooser* m_files = &m_desktopFiles;
    QString m_lastFolder;
    CFontSmartViewerCtrl* m_grid;
    QString m_description;
    // The entry the description line tells of, with the layout it was told in;
    // none before an entry is chosen.
    std::optional<SymbolEntry> m_describedEntry;
    bool m_describedExtended = false;
    QListWidget* m_groupList;
    QLabel* m_groupLabel;
    QLabel* m_descriptionLabel;
    QCheckBox* m_showGroupsBox;
    QPushButton* m_layoutSwitch;
    bool m_showGroups = true;
    bool m_shown = true;
};
