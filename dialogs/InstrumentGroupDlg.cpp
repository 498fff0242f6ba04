/*
 * Edits the instrument groups of a song: their names, staves, bracket, bar lines and name offsets.
 * Control handlers write each change straight into the selected group of m_groups, and WriteGroups
 * hands the whole set to the document on Apply or OK. ShowGroup goes the other way and loads a
 * group into the controls. The flag m_filling is up while code fills the controls, and EditedGroup
 * then returns null, so that the signals this sets off do not write half-loaded values back into a
 * group.
 */
#include "dialogs/InstrumentGroupDlg.h"

#include "dialogs/ComboText.h"
#include "dialogs/DialogButtons.h"
#include "shell/SongDocument.h"
#include "texts/LangTexts.h"
#include "ui/SymbolButtonST.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

const CDialogImpl::ControlText CInstrumentGroupDlg::kControlTexts[] = {
    {kAddGroup, 1150},          {kDeleteGroup, 1151},      {kOneGroup, 1152},
    {kFullNameLabel, 1153},     {kShortNameLabel, 1154},   {kTopStaffLabel, 1155},
    {kBottomStaffLabel, 1156},  {kBracketBox, 1157},       {kBarLineBox, 1158},
    {kBarLineModeLabel, 1159},  {kShowName, 1160},         {kNameOffsetXLabel, 1161},
    {kNameOffsetYLabel, 1162},  {kDistanceLabel, 1163},    {kTopAdjustLabel, 1164},
    {kBottomAdjustLabel, 1165}, {kSingleRowBracket, 1166}, {kApply, kApplyRow}};

namespace {

// The bar-line range: "所有小节", "小节从" ... "到".
constexpr int kAllBarsRow = 1793;
constexpr int kBarsFromRow = 1794;
constexpr int kBarsToRow = 1795;

// The glyph font of the bracket buttons: 72 units of cell height, regular weight.
constexpr int kGlyphCellHeight = 72;
constexpr int kRegularWeight = 400;
const QString kGlyphFace = QStringLiteral("Notavera Tljp");
// The kind a new group and a cleared dialog show, and the one pressed before
// any group is shown.
constexpr int kClearedBracket = InstrumentGroup::kSecondBracket;
constexpr int kInitialBracket = InstrumentGroup::kThickLine;

// Takes two neighbouring columns, the label in the given one and the field in the next. Pairs at
// columns 0 and 2 can thus share a row.
QLabel* AddLabelled(QGridLayout& grid, int row, int column, QLabel* label, QWidget* field) {
    grid.addWidget(label, row, column);
    grid.addWidget(field, row, column + 1);
    return label;
}

} // namespace

// Ties each number edit to the member it edits. ConnectControls, ShowGroup and WriteGroups all
// loop over this table, so a new number needs an entry here and an edit with the same id in
// BuildControls.
const CInstrumentGroupDlg::NumberField CInstrumentGroupDlg::kNumberFields[] = {
    {kFirstBar, &InstrumentGroup::firstBar},
    {kLastBar, &InstrumentGroup::lastBar},
    {kBracketDistance, &InstrumentGroup::bracketDistance},
    {kBracketTopAdjust, &InstrumentGroup::bracketTopAdjust},
    {kBracketBottomAdjust, &InstrumentGroup::bracketBottomAdjust},
    {kNameOffsetX, &InstrumentGroup::nameOffsetX},
    {kNameOffsetY, &InstrumentGroup::nameOffsetY},
};

// The controls must be built before they are connected, since ConnectControls looks several of
// them up by id.
CInstrumentGroupDlg::CInstrumentGroupDlg(CSongDocument& document, std::function<void()> redrawPages,
                                         QWidget* parent)
    : CDialogImpl({kDialogId}, parent), m_document(document), m_redrawPages(std::move(redrawPages)),
      m_groups(document.Groups()) {
    BuildControls();
    ConnectControls();
}

void CInstrumentGroupDlg::BuildControls() {
    auto* layout = new QVBoxLayout(this);

    auto* listRow = new QHBoxLayout;
    m_groupList = Named(new QComboBox(this), kGroupList);
    listRow->addWidget(m_groupList, 1);
    listRow->addWidget(Named(new QPushButton(this), kAddGroup));
    listRow->addWidget(Named(new QPushButton(this), kDeleteGroup));
    layout->addLayout(listRow);
    m_oneGroup = Named(new QCheckBox(this), kOneGroup);
    layout->addWidget(m_oneGroup);

    auto* names = new QGridLayout;
    m_fullName = Named(new QLineEdit(this), kFullName);
    m_shortName = Named(new QLineEdit(this), kShortName);
    m_topStaff = Named(new QComboBox(this), kTopStaff);
    m_bottomStaff = Named(new QComboBox(this), kBottomStaff);
    AddLabelled(*names, 0, 0, Named(new QLabel(this), kFullNameLabel), m_fullName);
    AddLabelled(*names, 0, 2, Named(new QLabel(this), kShortNameLabel), m_shortName);
    AddLabelled(*names, 1, 0, Named(new QLabel(this), kTopStaffLabel), m_topStaff);
    AddLabelled(*names, 1, 2, Named(new QLabel(this), kBottomStaffLabel), m_bottomStaff);
    layout->addLayout(names);

    auto* bracketBox = Named(new QGroupBox(this), kBracketBox);
    auto* bracketLayout = new QVBoxLayout(bracketBox);
    auto* glyphRow = new QHBoxLayout;
    // A QButtonGroup is exclusive by default, so pressing one bracket kind releases the one
    // before.
    m_brackets = new QButtonGroup(this);
    // The button's id in the group is the bracket kind itself. Clicking the button for kind 2
    // reports 2, which is stored in InstrumentGroup::bracket as it is; the control id is
    // kFirstBracketButton + 2.
    for (int kind = 0; kind < kBracketKinds; ++kind) {
        auto* button = Named(new CSymbolButtonST(bracketBox), kFirstBracketButton + kind);
        button->setCheckable(true);
        // As tall as its glyph needs (its size hint), at least this wide.
        button->setMinimumWidth(40);
        m_brackets->addButton(button, kind);
        glyphRow->addWidget(button);
    }
    bracketLayout->addLayout(glyphRow);
    auto* adjusts = new QGridLayout;
    const int bracketFields[][2] = {{kDistanceLabel, kBracketDistance},
                                    {kTopAdjustLabel, kBracketTopAdjust},
                                    {kBottomAdjustLabel, kBracketBottomAdjust}};
    for (int row = 0; row < 3; ++row)
        AddLabelled(*adjusts, row, 0, Named(new QLabel(bracketBox), bracketFields[row][0]),
                    Named(new QLineEdit(bracketBox), bracketFields[row][1]));
    bracketLayout->addLayout(adjusts);
    m_singleRowBracket = Named(new QCheckBox(bracketBox), kSingleRowBracket);
    bracketLayout->addWidget(m_singleRowBracket);
    layout->addWidget(bracketBox);

    auto* barBox = Named(new QGroupBox(this), kBarLineBox);
    auto* barLayout = new QGridLayout(barBox);
    m_barLineMode = Named(new QComboBox(barBox), kBarLineMode);
    AddLabelled(*barLayout, 0, 0, Named(new QLabel(barBox), kBarLineModeLabel), m_barLineMode);
    // A group's bar-line range is not the user's to change here: its controls
    // stay hidden, and the range a file brought is kept.
    m_barRange = {Named(new QRadioButton(g_LangTexts().Row(kAllBarsRow), barBox), kAllBars),
                  Named(new QRadioButton(g_LangTexts().Row(kBarsFromRow), barBox), kBarRange)};
    // The hidden edits are still needed: kNumberFields lists kFirstBar and kLastBar, so ShowGroup
    // fills them and WriteGroups reads them back. That round trip carries the stored range through
    // unchanged.
    QWidget* const rangeControls[] = {m_barRange[0], m_barRange[1], Named(new QLineEdit(barBox), kFirstBar),
                                      Named(new QLabel(g_LangTexts().Row(kBarsToRow), barBox), kRangeToLabel),
                                      Named(new QLineEdit(barBox), kLastBar)};
    for (int i = 0; i < 5; ++i) {
        barLayout->addWidget(rangeControls[i], 1, i);
        rangeControls[i]->hide();
    }
    layout->addWidget(barBox);

    m_showName = Named(new QCheckBox(this), kShowName);
    layout->addWidget(m_showName);
    auto* offsets = new QGridLayout;
    AddLabelled(*offsets, 0, 0, Named(new QLabel(this), kNameOffsetXLabel), Named(new QLineEdit(this), kNameOffsetX));
    AddLabelled(*offsets, 0, 2, Named(new QLabel(this), kNameOffsetYLabel), Named(new QLineEdit(this), kNameOffsetY));
    layout->addLayout(offsets);

    auto* applyRow = new QHBoxLayout;
    applyRow->addStretch(1);
    applyRow->addWidget(Named(new QPushButton(this), kApply));
    layout->addLayout(applyRow);
    AddOkCancel(*this, *layout);
}

// Each handler asks EditedGroup for the group when its signal arrives and holds no pointer,
// because adding or deleting a group can move the others in the vector.
void CInstrumentGroupDlg::ConnectControls() {
    // Choosing another group needs no saving of the one before, as its valid entries are already
    // in m_groups.
    connect(m_groupList, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_filling)
            ShowGroup(index);
    });
    connect(Control<QAbstractButton>(kAddGroup), &QAbstractButton::clicked, this, [this] { OnAddGroup(); });
    connect(Control<QAbstractButton>(kDeleteGroup), &QAbstractButton::clicked, this, [this] { OnDeleteGroup(); });
    connect(Control<QAbstractButton>(kApply), &QAbstractButton::clicked, this, [this] { OnApply(); });
    // This flag belongs to the whole set of groups, so it needs no selected group.
    connect(m_oneGroup, &QCheckBox::clicked, this, [this](bool checked) { m_groups.SetOneGroupFlag(checked ? 1 : 0); });

    // The combo index is the stored value. Index -1 means nothing is selected and is ignored,
    // which keeps the group's old value.
    const std::pair<QComboBox*, std::int32_t InstrumentGroup::*> combos[] = {
        {m_topStaff, &InstrumentGroup::topRow},
        {m_bottomStaff, &InstrumentGroup::bottomRow},
        {m_barLineMode, &InstrumentGroup::barLineMode}};
    for (const auto& [combo, member] : combos) {
        connect(combo, &QComboBox::currentIndexChanged, this, [this, field = member](int index) {
            if (InstrumentGroup* group = EditedGroup(); group != nullptr && index >= 0)
                group->*field = index;
        });
    }
    const std::pair<QCheckBox*, std::int32_t InstrumentGroup::*> checks[] = {
        {m_showName, &InstrumentGroup::showName}, {m_singleRowBracket, &InstrumentGroup::bracketForSingleRow}};
    // QAbstractButton::clicked is not emitted by setChecked, so these handlers answer the user and
    // not the loading of a group.
    for (const auto& [check, member] : checks) {
        connect(check, &QCheckBox::clicked, this, [this, field = member](bool checked) {
            if (InstrumentGroup* group = EditedGroup())
                group->*field = checked ? 1 : 0;
        });
    }
    for (const NumberField& number : kNumberFields) {
        // What is no whole number stays in the edit until OK or Apply refuses it.
        connect(Control<QLineEdit>(number.id), &QLineEdit::textChanged, this, [this, number](const QString& text) {
            // While "-5" is typed, the lone "-" fails to convert and the old number stays; the
            // full text then stores -5. Blanks around the number are dropped first.
            bool ok = false;
            const int value = text.trimmed().toInt(&ok);
            if (InstrumentGroup* group = EditedGroup(); group != nullptr && ok)
                group->*number.field = value;
        });
    }
    connect(m_fullName, &QLineEdit::textChanged, this, [this](const QString& text) {
        InstrumentGroup* group = EditedGroup();
        if (group == nullptr)
            return;
        group->fullName = text;
        // The list shows the full names, so it is refilled at every keystroke. The current index
        // is read as the argument, before the refill clears the list, and the same group stays
        // selected.
        FillGroupList(m_groupList->currentIndex());
    });
    connect(m_shortName, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (InstrumentGroup* group = EditedGroup())
            group->shortName = text;
    });
    connect(m_brackets, &QButtonGroup::idClicked, this, [this](int kind) {
        if (InstrumentGroup* group = EditedGroup())
            group->bracket = kind;
    });
    // The button's index is the stored mode: 0 for all bars, 1 for the range from one bar to
    // another.
    for (int i = 0; i < 2; ++i) {
        connect(m_barRange[static_cast<std::size_t>(i)], &QAbstractButton::clicked, this, [this, i] {
            if (InstrumentGroup* group = EditedGroup())
                group->barRangeMode = i;
        });
    }
}

void CInstrumentGroupDlg::LoadTexts() { LoadControlTexts(kCaptionRow, kControlTexts); }

// The combo boxes must have their items before ShowGroup runs, because it compares the stored rows
// with the item counts. With no groups, ShowGroup returns at once and the values set here stay on
// screen.
void CInstrumentGroupDlg::OnInitDialog() {
    LogFont description = CScoreFont::PlainDescription(kGlyphFace, kGlyphCellHeight);
    description.weight = kRegularWeight;
    m_glyphFont.Describe(description);
    QFont glyphFont = m_glyphFont.Font();
    // The buttons smooth their glyphs themselves; the system's settings stay the user's.
    glyphFont.setStyleStrategy(QFont::PreferAntialias);
    for (int kind = 0; kind < kBracketKinds; ++kind) {
        auto* button = static_cast<CSymbolButtonST*>(m_brackets->button(kind));
        button->setFont(glyphFont);
        // The glyphs are taken as consecutive characters from kFirstBracketGlyph, in the order of
        // the bracket kinds.
        button->SetSymbolText(QString(QChar(kFirstBracketGlyph + kind)));
    }
    PressBracketButton(kInitialBracket);

    const CLangTexts& texts = g_LangTexts();
    m_filling = true;
    m_oneGroup->setChecked(m_groups.GetOneGroupFlag() != 0);
    // An index of -1 leaves the list without a selection when there is no group.
    FillGroupList(m_groups.GetGroups().empty() ? -1 : 0);
    // Both staff lists hold the tracks in the same order, so an index in either is the row stored
    // as topRow or bottomRow.
    const std::vector<QString> tracks = m_document.Song().TrackListTexts();
    for (QComboBox* staff : {m_topStaff, m_bottomStaff}) {
        FillComboTexts(*staff, tracks);
        staff->setCurrentIndex(tracks.empty() ? -1 : 0);
    }
    // The order of the texts fixes the meaning of barLineMode: 0 draws the lines only on the
    // staves, 1 through them.
    FillComboTexts(*m_barLineMode, {texts.Row(kOnlyOnStavesRow), texts.Row(kThroughStavesRow)});
    m_filling = false;
    int range = 0;
    DDX_Radio(m_barRange, range, false);
    ShowGroup(0);
}

// The pointer leads into the vector of m_groups and is good only until a group is added or erased.
// Null means that no group is selected or that the controls are being filled, and callers then
// write nothing.
InstrumentGroup* CInstrumentGroupDlg::EditedGroup() {
    const int index = m_groupList->currentIndex();
    std::vector<InstrumentGroup>& groups = m_groups.GetGroups();
    if (m_filling || index < 0 || index >= static_cast<int>(groups.size()))
        return nullptr;
    return &groups[static_cast<std::size_t>(index)];
}

// With the signals blocked, refilling does not call ShowGroup, which would otherwise set the text
// of the name edit while the user types in it. Callers that change the selection must therefore
// call ShowGroup themselves.
void CInstrumentGroupDlg::FillGroupList(int selected) {
    const QSignalBlocker blocker(m_groupList);
    FillComboTexts(*m_groupList, m_groups.FullNames());
    m_groupList->setCurrentIndex(selected);
}

void CInstrumentGroupDlg::PressBracketButton(int kind) {
    if (QAbstractButton* button = m_brackets->button(kind)) {
        // setChecked does not emit idClicked, so pressing a button from code leaves the group's
        // stored kind alone.
        button->setChecked(true);
        return;
    }
    // A kind of no button (from a file) presses none.
    m_brackets->setExclusive(false);
    // An exclusive group refuses to uncheck its checked button, so exclusivity is off during this
    // loop and restored after it.
    for (QAbstractButton* button : m_brackets->buttons())
        button->setChecked(false);
    m_brackets->setExclusive(true);
}

// m_filling is a plain flag that this method lowers at its end, so it must not be called in the
// middle of another filling.
void CInstrumentGroupDlg::ShowGroup(int index) {
    if (index < 0 || index >= static_cast<int>(m_groups.GetGroups().size()))
        return;
    // The DDX calls take variables that they can also write to; working on a copy keeps the stored
    // group out of their reach.
    InstrumentGroup group = m_groups.GetGroups()[static_cast<std::size_t>(index)];
    m_filling = true;
    // A row beyond the list shows as no selection: row 5 in a song of 3 tracks gives -1. The
    // stored 5 survives, because the combo handlers write nothing while m_filling is up.
    m_topStaff->setCurrentIndex(group.topRow < m_topStaff->count() ? group.topRow : -1);
    m_bottomStaff->setCurrentIndex(group.bottomRow < m_bottomStaff->count() ? group.bottomRow : -1);
    m_barLineMode->setCurrentIndex(group.barLineMode < m_barLineMode->count() ? group.barLineMode : -1);
    DDX_Radio(m_barRange, group.barRangeMode, false);
    DDX_Check(*m_showName, group.showName, false);
    DDX_Check(*m_singleRowBracket, group.bracketForSingleRow, false);
    DDX_Text(*m_fullName, group.fullName, false);
    DDX_Text(*m_shortName, group.shortName, false);
    for (const NumberField& number : kNumberFields)
        DDX_Int(*Control<QLineEdit>(number.id), group.*number.field, false);
    PressBracketButton(group.bracket);
    m_filling = false;
}

// Runs when no group is left to show. Item 1 of the bar-line mode is the one for lines through the
// staves.
void CInstrumentGroupDlg::ResetControls() {
    m_filling = true;
    m_groupList->clear();
    m_topStaff->setCurrentIndex(0);
    m_bottomStaff->setCurrentIndex(0);
    m_barLineMode->setCurrentIndex(1);
    m_fullName->clear();
    m_shortName->clear();
    PressBracketButton(kClearedBracket);
    m_barRange[0]->setChecked(true);
    m_filling = false;
}

// AddGroup returns the index of the new group, which is then selected and shown with the values of
// a default InstrumentGroup.
void CInstrumentGroupDlg::OnAddGroup() {
    const int added = m_groups.AddGroup(InstrumentGroup());
    FillGroupList(added);
    ShowGroup(added);
}

void CInstrumentGroupDlg::OnDeleteGroup() {
    std::vector<InstrumentGroup>& groups = m_groups.GetGroups();
    const int selected = m_groupList->currentIndex();
    if (groups.empty()) {
        ResetControls();
        return;
    }
    if (selected < 0 || selected >= static_cast<int>(groups.size()))
        return;
    groups.erase(groups.begin() + selected);
    if (groups.empty()) {
        ResetControls();
        return;
    }
    // The group that moves into the gap is shown, or the new last one if the end was deleted:
    // removing index 2 of 3 leaves two groups, and min(2, 1) selects index 1.
    const int shown = std::min(selected, static_cast<int>(groups.size()) - 1);
    FillGroupList(shown);
    ShowGroup(shown);
}

// The handlers skip text that is no number, so the edits are read again here to catch it. Only the
// group on screen needs this; the others hold the last number that converted. A refusal returns
// before EditGroups, and the document stays as it was.
bool CInstrumentGroupDlg::WriteGroups() {
    if (InstrumentGroup* group = EditedGroup()) {
        for (const NumberField& number : kNumberFields) {
            int value = group->*number.field;
            if (!DDX_Int(*Control<QLineEdit>(number.id), value, true))
                return false;
            group->*number.field = value;
        }
    }
    // Runs without a selected group too, so that deleting the last group also reaches the
    // document.
    m_document.EditGroups(m_groups, g_LangTexts().Row(kCaptionRow));
    return true;
}

// The pages are redrawn after the document has the new groups. The callback is tested first, since
// calling an empty std::function throws.
void CInstrumentGroupDlg::OnApply() {
    if (WriteGroups() && m_redrawPages)
        m_redrawPages();
}

// A refused number keeps the dialog open, with the other entries still in m_groups.
void CInstrumentGroupDlg::accept() {
    if (WriteGroups())
        CDialogImpl::accept();
}
