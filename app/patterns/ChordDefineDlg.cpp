/*
 * Adds the chord kind and the second name to the shared pattern editor. The base class gets the
 * control layout and the common fields, while this class builds the naming group and overrides the
 * steps that carry its two values between the controls, its own members and a pattern.
 */
#include "app/patterns/ChordDefineDlg.h"

#include "accomp/ChordManager.h"
#include "app/patterns/ChordKindNames.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>

// Of the kind buttons only the last two take a text row here; the others get theirs in the
// constructor.
const CDialogImpl::ControlText CChordDefineDlg::kControlTexts[] = {
    {kRangeGroup, 450},     {kSourceLabel, 451},    {kMeterLabel, 452}, {kStartLabel, 453}, {kCountLabel, 454},
    {kNameGroup, 455},      {kNameLabel, 456},      {kRefresh, 457},    {kAdd, 458},        {kModify, 459},
    {kImport, 460},         {kPreview, 461},        {kDelete, 462},     {kClearAll, 463},   {kExport, 464},
    {kNext, 465},           {kPrevious, 466},       {kPlay, 467},       {kStop, 468},       {kShowOnly, 469},
    {kKindButtons[6], 470}, {kKindButtons[7], 471}, {kAliasLabel, 472},
};

// The values are taken by position, so their order has to follow the fields of
// PatternEditorLayout.
const PatternEditorLayout CChordDefineDlg::kLayout{
    kRangeGroup, kSourceLabel, kSourceBox, kRefresh, kShowOnly, kMeterLabel, kNumeratorBox, kDenominatorBox,
    kStartLabel, kStartEdit, kStartSpin, kCountLabel, kCountEdit, kCountSpin, kPrevious, kNext, kPlay, kStop,
    kNameLabel, kNameEdit, kImport, kModify, kAdd, kList, kPreview, kDelete, kClearAll, kExport, kControlTexts,
    "Chord Files (*.crd);;All Files (*.*)"};

CChordDefineDlg::CChordDefineDlg(const ToolWindowTemplate& windowTemplate, QWidget& frame, CShellServices& services,
                                 midi::CChordManager& engine, Actions actions)
    : CPatternEditorDlg(windowTemplate, frame, kLayout, services, engine, std::move(actions)) {
    auto* naming = Named(new QGroupBox(this), kNameGroup);
    auto* kinds = new QGridLayout(naming);
    auto* group = new QButtonGroup(naming);
    // The index is the kind's number as stored in a pattern. Four buttons go in a row, so kind 5
    // sits in row 1, column 1, and row 2 is left for the alias.
    for (std::size_t kind = 0; kind < m_kinds.size(); ++kind) {
        m_kinds[kind] = Named(new QRadioButton(naming), kKindButtons[kind]);
        // The kinds' own texts; the last two come from the text table.
        if (kind < kChordKindNames.size())
            m_kinds[kind]->setText(QString::fromUtf8(kChordKindNames[kind]));
        group->addButton(m_kinds[kind]);
        kinds->addWidget(m_kinds[kind], static_cast<int>(kind / 4), static_cast<int>(kind % 4));
    }
    kinds->addWidget(Named(new QLabel(naming), kAliasLabel), 2, 0);
    kinds->addWidget(Named(new QLineEdit(naming), kAliasEdit), 2, 1, 1, 3);
    OwnFieldsArea().addWidget(naming, 1, 0, 1, 5);
    // Comes last, when the buttons and the alias field exist; during the base constructor this
    // class's overrides would not be reached.
    Exchange(false);
}

// Notes on the drum channel select percussion sounds, not pitches, so they form no chord.
bool CChordDefineDlg::IsSourceChannel(int channel) const {
    return channel != midi::CPatternPreview::kDrumChannel;
}

void CChordDefineDlg::ExchangeOwnFields(bool save) {
    auto* alias = Control<QLineEdit>(kAliasEdit);
    DDX_Text(*alias, strAlias, save);
    // A copy takes the result, so that a negative value, no button chosen, leaves the last kind in
    // place.
    int kind = nKindIndex;
    DDX_Radio(m_kinds, kind, save);
    // One kind is always chosen: a pattern of no kind cannot be named.
    if (kind >= 0)
        nKindIndex = kind;
}

void CChordDefineDlg::ShapeNewPattern(midi::CChord& pattern) const {
    pattern.strName2 = strAlias;
    pattern.header.nMode = static_cast<std::int8_t>(nKindIndex);
}

void CChordDefineDlg::TakeOwnFields(const midi::CChord& pattern) {
    strAlias = pattern.strName2;
    // A pattern may carry a mode without a button: 9 becomes 7 and -1 becomes 0, which keeps the
    // index inside m_kinds.
    nKindIndex = std::clamp<int>(pattern.header.nMode, 0, static_cast<int>(m_kinds.size()) - 1);
}

// Writes the same two fields that TakeOwnFields reads, so a field added to one belongs in the
// other and in ShapeNewPattern.
void CChordDefineDlg::ModifyOwnFields(midi::CChord& pattern) const {
    pattern.strName2 = strAlias;
    pattern.header.nMode = static_cast<std::int8_t>(nKindIndex);
}
