#include "editing/dialogs/SymbolsSmartAddingDlg.h"

#include "platform/MessageBox.h"
#include "platform/PathUtils.h"
#include "platform/Reported.h"
#include "render/NotationPainter.h"
#include "render/ScoreRefresh.h"
#include "shell/ShellServices.h"
#include "shell/SettingsFile.h"
#include "symbols/LabelCtrl.h"
#include "symbols/catalogue/ShippedSymbolTexts.h"
#include "symbols/dialogs/InputTextDlg.h"
#include "texts/LangTexts.h"
#include "ui/NamePrompt.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>

namespace {

using platform::CMessageBox;
using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;

// Text-table rows of the palette's texts.
constexpr int kCaptionRow = 1100;
constexpr int kCloseRow = 198;
constexpr int kReplaceFileRow = 216;
constexpr int kNewGroupRow = 1105;
constexpr int kGroupNameRow = 1118;
constexpr int kNewGroupNameRow = 1119;
constexpr int kRenameGroupRow = 1116;
constexpr int kNewNameRow = 1120;
constexpr int kSaveDefaultQuestionRow = 1121;
constexpr int kRestoreQuestionRow = 1122;
constexpr int kImportQuestionRow = 1123;
constexpr int kSimplifyRow = 1114;
constexpr int kExtendRow = 1115;
// The description line: its text before an entry is chosen, then the shortcut,
// the placement (above, below, left of, right of the note) and the function.
constexpr int kDescriptionRow = 1385;
constexpr int kShortcutRow = 1386;
constexpr int kPlacementRow = 1387;
constexpr int kFunctionRow = 1388;
constexpr int kFirstPlacementRow = 1389;

struct ButtonText {
    int id;
    int row;
};
constexpr ButtonText kButtonTexts[] = {
    {CSymbolsSmartAddingDlg::kIdClose, kCloseRow},        {CSymbolsSmartAddingDlg::kIdAddGlyph, 1103},
    {CSymbolsSmartAddingDlg::kIdAddText, 1104},           {CSymbolsSmartAddingDlg::kIdEditEntry, 1101},
    {CSymbolsSmartAddingDlg::kIdDeleteEntry, 1102},       {CSymbolsSmartAddingDlg::kIdNewGroup, kNewGroupRow},
    {CSymbolsSmartAddingDlg::kIdRenameGroup, kRenameGroupRow}, {CSymbolsSmartAddingDlg::kIdDeleteGroup, 1106},
    {CSymbolsSmartAddingDlg::kIdMoveUp, 1107},            {CSymbolsSmartAddingDlg::kIdMoveDown, 1108},
    {CSymbolsSmartAddingDlg::kIdExport, 1109},            {CSymbolsSmartAddingDlg::kIdImport, 1110},
    {CSymbolsSmartAddingDlg::kIdSaveDefault, 1111},       {CSymbolsSmartAddingDlg::kIdRestoreInitial, 1112},
};

// The button column from the top: a button's id and its top; the move pair
// shares one line.
struct ColumnButton {
    int id;
    int top;
};
constexpr ColumnButton kColumn[] = {
    {CSymbolsSmartAddingDlg::kIdClose, 5},         {CSymbolsSmartAddingDlg::kIdAddGlyph, 37},
    {CSymbolsSmartAddingDlg::kIdAddText, 62},      {CSymbolsSmartAddingDlg::kIdEditEntry, 94},
    {CSymbolsSmartAddingDlg::kIdDeleteEntry, 119}, {CSymbolsSmartAddingDlg::kIdNewGroup, 151},
    {CSymbolsSmartAddingDlg::kIdRenameGroup, 176}, {CSymbolsSmartAddingDlg::kIdDeleteGroup, 201},
    {CSymbolsSmartAddingDlg::kIdExport, 258},      {CSymbolsSmartAddingDlg::kIdImport, 283},
    {CSymbolsSmartAddingDlg::kIdSaveDefault, 308}, {CSymbolsSmartAddingDlg::kIdRestoreInitial, 333},
};
constexpr int kMovePairTop = 226;
constexpr int kButtonHeight = 24;

const QString kFilesFilter = QStringLiteral("Symbols Files (*.smbl)");
const QString kClefGroup = QStringLiteral("谱号");

bool PlaybackRunning(const CWorkState& work) {
    const std::int32_t mode = work.GetWorkMode();
    return mode == CWorkState::kWorkPlaying || mode == CWorkState::kWorkRecording;
}

void Hide(QWidget& control) {
    control.setGeometry(0, 0, 0, 0);
    control.hide();
}

void Place(QWidget& control, int x, int y, int width, int height) {
    control.setGeometry(x, y, width, height);
    control.show();
}

// The width a control's text needs with its margins, at least the layout's
// 80 pixels, so that no language cuts its texts off.
constexpr int kNarrowest = 80;
template <class Control>
int TextWidth(const Control& control) {
    constexpr int kTextMargins = 12;
    return control.fontMetrics().horizontalAdvance(control.text()) + kTextMargins;
}
template <class Control>
int FittingWidth(const Control& control) {
    return std::max(kNarrowest, TextWidth(control));
}

QString NoticeCaption() { return g_LangTexts().Row(CLangTexts::kNoticeCaptionRow); }
// "当前选择的符号为页面符号,只有进入页面窗口后,才能添加!".
constexpr int kPageSymbolOnlyRow = 1365;

// The user's answer to the box the catalogue asks to show before a deletion;
// Cancel when it has none, so that nothing is deleted.
MsgResult Answer(const std::optional<platform::MessageBoxRequest>& box) {
    return box ? CMessageBox::Show(*box) : MsgResult::Cancel;
}

} // namespace

CSymbolsSmartAddingDlg::CSymbolsSmartAddingDlg(CShellServices& services, CSymbolsLibrary& library,
                                               CSymbolStateManager& state, CPaletteCommandTarget& commands,
                                               CNamePrompt& names, CDrawContext& context, QWidget* parent)
    : QDialog(parent), m_services(services), m_library(library), m_state(state), m_names(names), m_context(context),
      m_grid(new CFontSmartViewerCtrl(library, context.Painter(), *this, commands, this)),
      m_groupList(new QListWidget(this)),
      m_groupLabel(new QLabel(this)), m_descriptionLabel(new QLabel(this)), m_showGroupsBox(new QCheckBox(this)),
      m_layoutSwitch(new QPushButton(this)) {
    setModal(false);
    m_grid->setObjectName(QString::number(kIdGrid));
    m_groupList->setObjectName(QString::number(kIdGroupList));
    m_groupLabel->setObjectName(QString::number(kIdGroupLabel));
    m_descriptionLabel->setObjectName(QString::number(kIdDescription));
    m_showGroupsBox->setObjectName(QString::number(kIdShowGroups));
    m_layoutSwitch->setObjectName(QString::number(kIdLayoutSwitch));
    for (const ButtonText& button : kButtonTexts)
        AddButton(button.id);

    connect(m_groupList, &QListWidget::currentRowChanged, this, [this] { OnGroupChosen(); });
    connect(m_layoutSwitch, &QPushButton::clicked, this, [this] { OnLayoutSwitch(); });
    connect(m_showGroupsBox, &QCheckBox::toggled, this, [this](bool checked) { m_showGroups = checked; });
    connect(Button(kIdClose), &QPushButton::clicked, this, [this] { OnClose(); });
    connect(Button(kIdAddGlyph), &QPushButton::clicked, this, [this] { OnAddGlyph(); });
    connect(Button(kIdAddText), &QPushButton::clicked, this, [this] { AddTextEntry(); });
    connect(Button(kIdEditEntry), &QPushButton::clicked, this, [this] { OnEditEntry(); });
    connect(Button(kIdDeleteEntry), &QPushButton::clicked, this, [this] { OnDeleteEntry(); });
    connect(Button(kIdNewGroup), &QPushButton::clicked, this, [this] { NewGroup(); });
    connect(Button(kIdRenameGroup), &QPushButton::clicked, this, [this] { RenameGroup(); });
    connect(Button(kIdDeleteGroup), &QPushButton::clicked, this, [this] { OnDeleteGroup(); });
    connect(Button(kIdMoveUp), &QPushButton::clicked, this, [this] { OnMoveGroup(true); });
    connect(Button(kIdMoveDown), &QPushButton::clicked, this, [this] { OnMoveGroup(false); });
    connect(Button(kIdExport), &QPushButton::clicked, this, [this] { ExportGroups(); });
    connect(Button(kIdImport), &QPushButton::clicked, this, [this] { ImportGroups(); });
    connect(Button(kIdSaveDefault), &QPushButton::clicked, this, [this] { SaveAsDefault(); });
    connect(Button(kIdRestoreInitial), &QPushButton::clicked, this, [this] { RestoreInitialGroups(); });
    SetGlyphPicker(nullptr);
    SetEntryEditor(nullptr);

    // The catalogue saved as the default replaces the built-in one; a missing
    // file (a first run) leaves the built-in catalogue without a word.
    const QString defaultFile = GetDefaultSymbolsPath(m_services.Settings().ProductVariant());
    if (!defaultFile.isEmpty() && QFileInfo::exists(defaultFile))
        platform::ShowBox(m_library.Import(defaultFile));
    m_grid->setGeometry(100, 36, 7 * CFontSmartViewerCtrl::kCell, 9 * CFontSmartViewerCtrl::kCell);
    resize(width(), 9 * CFontSmartViewerCtrl::kCell + 66);
    Refresh(0);
    m_showGroupsBox->setChecked(m_showGroups);
    SetTexts();
    LayoutControls(m_library.ExtendedLayout() != 0);
    m_state.SetChosenEntrySource(this);
}

CSymbolsSmartAddingDlg::~CSymbolsSmartAddingDlg() { m_state.SetChosenEntrySource(nullptr); }

QPushButton* CSymbolsSmartAddingDlg::AddButton(int id) {
    auto* button = new QPushButton(this);
    button->setObjectName(QString::number(id));
    button->setAutoDefault(false);
    return button;
}

QPushButton* CSymbolsSmartAddingDlg::Button(int id) const {
    return findChild<QPushButton*>(QString::number(id), Qt::FindDirectChildrenOnly);
}

void CSymbolsSmartAddingDlg::SetGlyphPicker(CCatalogueGlyphPicker* picker) {
    m_glyphPicker = picker;
    Button(kIdAddGlyph)->setEnabled(picker != nullptr);
}

void CSymbolsSmartAddingDlg::SetEntryEditor(CCatalogueEntryEditor* editor) {
    m_entryEditor = editor;
    Button(kIdEditEntry)->setEnabled(editor != nullptr);
}

int CSymbolsSmartAddingDlg::ListedGroup() const {
    const int row = m_groupList->currentRow();
    return GroupAt(row) != nullptr ? row : -1;
}

const SymbolGroup* CSymbolsSmartAddingDlg::GroupAt(int group) const {
    const auto& groups = m_library.Groups();
    if (group < 0 || group >= static_cast<int>(groups.size()))
        return nullptr;
    return &groups[static_cast<std::size_t>(group)];
}

QString CSymbolsSmartAddingDlg::GroupCaption() const {
    const SymbolGroup* group = GroupAt(m_grid->GroupIndex());
    return group != nullptr ? group->name : QString();
}

void CSymbolsSmartAddingDlg::FillGroupList() {
    const QSignalBlocker blocker(m_groupList);
    m_groupList->clear();
    for (const SymbolGroup& group : m_library.Groups())
        m_groupList->addItem(CShippedSymbolTexts::Shown(group.name));
}

void CSymbolsSmartAddingDlg::Refresh(std::optional<int> group) {
    if (group && *group >= 0)
        m_grid->SetGroup(*group);
    // An import may leave fewer groups than the index the grid had.
    const int count = static_cast<int>(m_library.Groups().size());
    if (m_grid->GroupIndex() >= count)
        m_grid->SetGroup(std::max(0, count - 1));
    FillGroupList();
    if (m_grid->GroupIndex() >= 0) {
        const QSignalBlocker blocker(m_groupList);
        m_groupList->setCurrentRow(m_grid->GroupIndex());
    }
    PublishGroup();
    UpdateCaption();
    m_grid->RecalcLayout();
}

void CSymbolsSmartAddingDlg::PublishGroup() const {
    // The painter frames where a clef would go only while the clef group is
    // shown for adding.
    m_services.SymbolTools().SetSymbolPaletteGroup(m_shown ? GroupCaption() : QString());
}

void CSymbolsSmartAddingDlg::UpdateCaption() {
    // Without the group list the caption names the group shown.
    const bool groupCaption = m_library.ExtendedLayout() == 0 && !m_showGroups;
    setWindowTitle(groupCaption ? CShippedSymbolTexts::Shown(GroupCaption()) : g_LangTexts().Row(kCaptionRow));
}

void CSymbolsSmartAddingDlg::SetTexts() {
    const CLangTexts& texts = g_LangTexts();
    const bool extended = m_library.ExtendedLayout() != 0;
    UpdateCaption();
    for (int row = 0; row < m_groupList->count(); ++row) {
        if (const SymbolGroup* group = GroupAt(row))
            m_groupList->item(row)->setText(CShippedSymbolTexts::Shown(group->name));
    }
    m_groupLabel->setText(texts.Row(1113));
    m_layoutSwitch->setText(texts.Row(extended ? kSimplifyRow : kExtendRow));
    m_showGroupsBox->setText(texts.Row(1117));
    for (const ButtonText& button : kButtonTexts)
        Button(button.id)->setText(texts.Row(button.row));
    m_description = m_describedEntry ? DescribeEntry(*m_describedEntry, m_describedExtended)
                                     : texts.Row(kDescriptionRow);
    m_descriptionLabel->setText(m_description);
}

int CSymbolsSmartAddingDlg::ListWidth() const { return FittingWidth(*m_groupLabel); }

int CSymbolsSmartAddingDlg::ColumnWidth() const {
    const QPushButton& up = *Button(kIdMoveUp);
    const QPushButton& down = *Button(kIdMoveDown);
    int widest = 2 * std::max(TextWidth(up), TextWidth(down)) + 6;
    for (const ColumnButton& button : kColumn)
        widest = std::max(widest, FittingWidth(*Button(button.id)));
    return widest;
}

void CSymbolsSmartAddingDlg::LayoutControls(bool extended) {
    const int gridWidth = m_grid->width();
    const bool listShown = extended || m_showGroups;
    // The margins around the grid: the button column, the group list, or neither.
    const int gridLeft = ListWidth() + 20;
    const int margins = extended ? gridLeft + ColumnWidth() + 20 : listShown ? gridLeft + 10 : 20;
    setMinimumSize(extended ? QSize(300, 380) : QSize(margins + CFontSmartViewerCtrl::kCell, 100));
    resize(gridWidth + margins, height());
    SetTexts();
    PlaceControls();
}

void CSymbolsSmartAddingDlg::PlaceControls() {
    const bool extended = m_library.ExtendedLayout() != 0;
    const bool listShown = extended || m_showGroups;
    const int right = width();
    const int bottom = height();
    const int list = ListWidth();
    const int switchWidth = FittingWidth(*m_layoutSwitch);
    if (listShown) {
        Place(*m_groupLabel, 10, 10, list, 24);
        Place(*m_layoutSwitch, list + 20, 6, switchWidth, 24);
        Place(*m_groupList, 10, 36, list, bottom - 30 - 36);
    } else {
        Hide(*m_groupLabel);
        Hide(*m_groupList);
        Place(*m_layoutSwitch, 10, 6, switchWidth, 24);
    }
    const int buttonWidth = ColumnWidth();
    const int gridLeft = listShown ? list + 20 : 10;
    const int gridRight = extended ? right - buttonWidth - 20 : right - 10;
    Place(*m_grid, gridLeft, 36, gridRight - gridLeft, bottom - 30 - 36);
    Place(*m_descriptionLabel, 10, bottom - 27, right - 20, 24);

    const int column = right - buttonWidth - 10;
    for (const ColumnButton& button : kColumn) {
        if (extended)
            Place(*Button(button.id), column, button.top, buttonWidth, kButtonHeight);
        else
            Hide(*Button(button.id));
    }
    if (extended) {
        // Room for the box's indicator besides its text.
        const int boxWidth = std::max(100, TextWidth(*m_showGroupsBox) + 24);
        Place(*m_showGroupsBox, list + switchWidth + 30, 6, boxWidth, 24);
        // The pair splits the column: 38 and 36 of the narrowest 80.
        const int half = buttonWidth / 2;
        Place(*Button(kIdMoveUp), column, kMovePairTop, half - 2, kButtonHeight);
        Place(*Button(kIdMoveDown), column + half + 4, kMovePairTop, half - 4, kButtonHeight);
    } else {
        Hide(*m_showGroupsBox);
        Hide(*Button(kIdMoveUp));
        Hide(*Button(kIdMoveDown));
    }
}

void CSymbolsSmartAddingDlg::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    PlaceControls();
}

void CSymbolsSmartAddingDlg::closeEvent(QCloseEvent* event) {
    OnClose();
    event->accept();
}

void CSymbolsSmartAddingDlg::reject() { OnClose(); }

void CSymbolsSmartAddingDlg::FollowPagePlacement(int pageSymbols) {
    if (PlaybackRunning(m_services.Work()))
        return;
    m_services.Pages().SetFreePagePlacement(pageSymbols);
    m_context.Views().RedrawPageView();
}

void CSymbolsSmartAddingDlg::Show(bool show) {
    m_shown = show;
    PublishGroup();
    if (show) {
        if (m_services.Work().GetEditingView() == CWorkState::kPageView) {
            const int group = ListedGroup();
            if (group >= 0)
                FollowPagePlacement(m_grid->SetGroup(group));
        }
        m_grid->RecalcLayout();
        QDialog::show();
        // Qt centres a dialog over its parent at each show until it was
        // placed: the first show places it, later ones keep where the user
        // moved it.
        setAttribute(Qt::WA_Moved);
        return;
    }
    FollowPagePlacement(0);
    hide();
}

void CSymbolsSmartAddingDlg::OnClose() {
    // While the song plays the work mode is the transport's, which keeps the
    // views following the play position: closing then only hides.
    if (!PlaybackRunning(m_services.Work()))
        m_services.Work().SetWorkMode(CWorkState::kWorkNormal);
    Show(false);
}

void CSymbolsSmartAddingDlg::OnGroupChosen() {
    const int group = ListedGroup();
    if (group < 0)
        return;
    FollowPagePlacement(m_grid->SetGroup(group));
    PublishGroup();
    UpdateCaption();
    m_grid->RecalcLayout();
    const SymbolGroup& shown = *GroupAt(group);
    const int entry = m_grid->SelectedIndex();
    if (entry < 0 || entry >= static_cast<int>(shown.entries.size()))
        return;
    ShowEntryDescription(shown.entries[static_cast<std::size_t>(entry)]);
    if (m_glyphPicker != nullptr)
        m_glyphPicker->FollowGroup(group);
    CScoreRefresh(m_context).RefreshScore(1, 0);
}

QString CSymbolsSmartAddingDlg::DescribeEntry(const SymbolEntry& entry, bool extended) {
    const CLangTexts& texts = g_LangTexts();
    const QString separator = QStringLiteral("   ");
    QString text;
    if (entry.shortcutKey != 0) {
        static const char* const kModifiers[] = {"", "Ctrl + ", "Shift+ ", "Alt+ "};
        const bool known = entry.modifier >= 1 && entry.modifier <= 3;
        text = texts.Row(kShortcutRow) + QString::fromUtf8(known ? kModifiers[entry.modifier] : "") +
               QChar(entry.shortcutKey);
    }
    if (entry.placement >= 0 && entry.placement <= 3)
        text += separator + texts.Row(kPlacementRow) + texts.Row(kFirstPlacementRow + entry.placement);
    if (extended || !entry.text.isEmpty())
        text += separator + texts.Row(kFunctionRow) + CShippedSymbolTexts::Shown(entry.text);
    return text;
}

void CSymbolsSmartAddingDlg::ShowEntryDescription(const SymbolEntry& entry) {
    m_describedEntry = entry;
    m_describedExtended = m_library.ExtendedLayout() != 0;
    m_description = DescribeEntry(entry, m_describedExtended);
    m_showGroupsBox->setChecked(m_showGroups);
    m_descriptionLabel->setText(m_description);
}

const SymbolEntry* CSymbolsSmartAddingDlg::TakeEntry(const SymbolGroup& group, int index) {
    if (index < 0 || index >= static_cast<int>(group.entries.size()))
        return nullptr;
    if (group.pageSymbols == 1 && m_services.Work().GetEditingView() == CWorkState::kScrollView) {
        CMessageBox::Show(g_LangTexts().Row(kPageSymbolOnlyRow), NoticeCaption());
        return nullptr;
    }
    const SymbolEntry& entry = group.entries[static_cast<std::size_t>(index)];
    m_state.TakeEntry(entry);
    return &entry;
}

const SymbolEntry* CSymbolsSmartAddingDlg::GetSelectedEntry() {
    const SymbolGroup* group = GroupAt(ListedGroup());
    return group != nullptr ? TakeEntry(*group, m_grid->SelectedIndex()) : nullptr;
}

const SymbolEntry* CSymbolsSmartAddingDlg::GetSlurEntry() {
    const SymbolGroup* first = GroupAt(0);
    return first != nullptr ? TakeEntry(*first, 3) : nullptr;
}

bool CSymbolsSmartAddingDlg::IsClefGroupSelected() const {
    const SymbolGroup* group = GroupAt(m_grid->GroupIndex());
    return group != nullptr && group->name == kClefGroup;
}

bool CSymbolsSmartAddingDlg::AddAtListedNotes(const SymbolEntry& entry) {
    // The notes were clicked in the active view: its own store places the symbols.
    const CDrawnNotes& drawn =
        m_services.Work().IsPageViewActive() ? m_context.PageNotes() : m_context.ScrollNotes();
    if (!m_state.AddEntryAtListedNotes(entry, m_context.Scene(), drawn))
        return false;
    CScoreRefresh(m_context).RefreshScore(0, 0);
    return true;
}

void CSymbolsSmartAddingDlg::CreateToolSymbol(int tool) { m_state.CreateToolSymbol(tool); }

void CSymbolsSmartAddingDlg::HandleKey(int key) { m_grid->SelectByKey(key); }

bool CSymbolsSmartAddingDlg::GetChosenEntry(int& shortcutKey, int& kind) const {
    const SymbolGroup* group = GroupAt(ListedGroup());
    const int index = m_grid->SelectedIndex();
    if (group == nullptr || index < 0 || index >= static_cast<int>(group->entries.size()))
        return false;
    const SymbolEntry& entry = group->entries[static_cast<std::size_t>(index)];
    shortcutKey = entry.shortcutKey;
    kind = entry.type;
    return true;
}

void CSymbolsSmartAddingDlg::AddChosenToNotes() {
    if (const SymbolEntry* chosen = GetSelectedEntry())
        AddAtListedNotes(SymbolEntry(*chosen));
}

void CSymbolsSmartAddingDlg::OnAddGlyph() {
    const int group = ListedGroup();
    if (group < 0 || m_glyphPicker == nullptr)
        return;
    m_glyphPicker->ShowForGroup(group);
    m_grid->RecalcLayout();
}

void CSymbolsSmartAddingDlg::AddTextEntry() {
    const int group = ListedGroup();
    if (group < 0)
        return;
    CLabelCtrl label(kOnTick, kNumberedRows);
    label.TakeNewStyle(m_context.Scene());
    CInputTextDlg dialog(label, m_context.Scene(), this);
    if (dialog.DoModal(this) != CInputTextDlg::kIdOk)
        return;
    dialog.Apply();
    CScoreFont& font = label.GetFont();
    LogFont description;
    font.GetLogFont(description);
    SymbolEntry entry;
    entry.type = kEntryText;
    entry.code = 50;
    entry.face = label.GetFaceName();
    entry.size = description.height;
    entry.bold = description.weight >= 700 ? 1 : 0;
    entry.italic = description.italic;
    entry.text = label.GetLabelText();
    m_grid->SetSelectedIndex(m_library.InsertEntry(group, m_grid->SelectedIndex(), entry));
    m_grid->RecalcLayout();
}

void CSymbolsSmartAddingDlg::OnEditEntry() {
    const int group = ListedGroup();
    if (group < 0 || m_entryEditor == nullptr)
        return;
    std::vector<SymbolEntry>& entries = m_library.Groups()[static_cast<std::size_t>(group)].entries;
    const int index = m_grid->SelectedIndex();
    if (index < 0 || index >= static_cast<int>(entries.size()))
        return;
    if (m_entryEditor->EditEntry(this, entries[static_cast<std::size_t>(index)]))
        m_grid->RecalcLayout();
}

void CSymbolsSmartAddingDlg::OnDeleteEntry() {
    const int group = ListedGroup();
    if (group < 0)
        return;
    int index = m_grid->SelectedIndex();
    m_library.DeleteEntry(group, index, Answer(m_library.DeleteEntryBox(group, index)));
    m_grid->SetSelectedIndex(index);
    m_grid->RecalcLayout();
}

void CSymbolsSmartAddingDlg::NewGroup() {
    const CLangTexts& texts = g_LangTexts();
    const std::optional<QString> name =
        m_names.AskName(this, texts.Row(kNewGroupRow), texts.Row(kGroupNameRow), texts.Row(kNewGroupNameRow));
    // With no group listed (an empty catalogue) the group is appended.
    if (name)
        Refresh(m_library.AddGroup(*name, ListedGroup()));
}

void CSymbolsSmartAddingDlg::RenameGroup() {
    const int group = ListedGroup();
    if (group < 0)
        return;
    const CLangTexts& texts = g_LangTexts();
    SymbolGroup& renamed = m_library.Groups()[static_cast<std::size_t>(group)];
    const std::optional<QString> name =
        m_names.AskName(this, texts.Row(kRenameGroupRow), texts.Row(kNewNameRow), renamed.name);
    if (!name)
        return;
    renamed.name = *name;
    Refresh();
}

void CSymbolsSmartAddingDlg::OnDeleteGroup() {
    const int group = ListedGroup();
    if (group >= 0)
        Refresh(m_library.DeleteGroup(group, Answer(m_library.DeleteGroupBox(group))));
}

void CSymbolsSmartAddingDlg::OnMoveGroup(bool up) {
    const int group = ListedGroup();
    if (group >= 0)
        Refresh(up ? m_library.MoveGroupUp(group) : m_library.MoveGroupDown(group));
}

bool CSymbolsSmartAddingDlg::Agreed(const QString& question) {
    return CMessageBox::Show(question, NoticeCaption(), MsgButtons::YesNo, MsgIcon::Question) == MsgResult::Yes;
}

QString CSymbolsSmartAddingDlg::ChooseFile(bool save) {
    const QString path = save ? m_files->ChooseSaveFile(this, m_lastFolder, QString(), kFilesFilter)
                              : m_files->ChooseOpenFile(this, m_lastFolder,
                                                        kFilesFilter + QStringLiteral(";;All Files (*)"));
    if (!path.isEmpty())
        m_lastFolder = GetPathFolder(path);
    return path;
}

void CSymbolsSmartAddingDlg::ExportGroups() {
    QString path = ChooseFile(true);
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".smbl");
    if (QFileInfo::exists(path) && !Agreed(g_LangTexts().Row(kReplaceFileRow)))
        return;
    platform::ShowBox(m_library.WriteFile(path));
}

void CSymbolsSmartAddingDlg::ImportGroups() {
    const QString path = ChooseFile(false);
    if (path.isEmpty() || !Agreed(g_LangTexts().Row(kImportQuestionRow)))
        return;
    platform::ShowBox(m_library.Import(path));
    Refresh();
}

void CSymbolsSmartAddingDlg::SaveAsDefault() {
    if (Agreed(g_LangTexts().Row(kSaveDefaultQuestionRow)))
        platform::ShowBox(m_library.WriteFile(GetDefaultSymbolsPath(m_services.Settings().ProductVariant())));
}

void CSymbolsSmartAddingDlg::RestoreInitialGroups() {
    if (!Agreed(g_LangTexts().Row(kRestoreQuestionRow)))
        return;
    platform::ShowBox(m_library.Import(GetInitialSymbolsPath(m_services.Settings().ProductVariant())));
    Refresh();
}

void CSymbolsSmartAddingDlg::OnLayoutSwitch() {
    const bool extended = m_library.ExtendedLayout() == 0;
    m_library.SetExtendedLayout(extended ? 1 : 0);
    LayoutControls(extended);
}
