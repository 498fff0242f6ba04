#include "app/patterns/ChordDefineDlg.h"

#include "accomp/ChordManager.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>

namespace {

constexpr std::array<CDialogImpl::ControlText, 23> kTexts = {{
    {CChordDefineDlg::kRangeGroup, 450}, {CChordDefineDlg::kSourceLabel, 451}, {CChordDefineDlg::kMeterLabel, 452},
    {CChordDefineDlg::kStartLabel, 453}, {CChordDefineDlg::kCountLabel, 454}, {CChordDefineDlg::kNameGroup, 455},
    {CChordDefineDlg::kNameLabel, 456},  {CChordDefineDlg::kRefresh, 457},    {CChordDefineDlg::kAdd, 458},
    {CChordDefineDlg::kModify, 459},     {CChordDefineDlg::kImport, 460},     {CChordDefineDlg::kPreview, 461},
    {CChordDefineDlg::kDelete, 462},     {CChordDefineDlg::kClearAll, 463},   {CChordDefineDlg::kExport, 464},
    {CChordDefineDlg::kNext, 465},       {CChordDefineDlg::kPrevious, 466},   {CChordDefineDlg::kPlay, 467},
    {CChordDefineDlg::kStop, 468},       {CChordDefineDlg::kShowOnly, 469},   {CChordDefineDlg::kKindButtons[6], 470},
    {CChordDefineDlg::kKindButtons[7], 471}, {CChordDefineDlg::kAliasLabel, 472},
}};

const PatternEditorLayout kLayout{
    CChordDefineDlg::kRangeGroup, CChordDefineDlg::kSourceLabel, CChordDefineDlg::kSourceBox,
    CChordDefineDlg::kRefresh, CChordDefineDlg::kShowOnly, CChordDefineDlg::kMeterLabel,
    CChordDefineDlg::kNumeratorBox, CChordDefineDlg::kDenominatorBox, CChordDefineDlg::kStartLabel,
    CChordDefineDlg::kStartEdit, CChordDefineDlg::kStartSpin, CChordDefineDlg::kCountLabel,
    CChordDefineDlg::kCountEdit, CChordDefineDlg::kCountSpin, CChordDefineDlg::kPrevious, CChordDefineDlg::kNext,
    CChordDefineDlg::kPlay, CChordDefineDlg::kStop, CChordDefineDlg::kNameLabel, CChordDefineDlg::kNameEdit,
    CChordDefineDlg::kImport, CChordDefineDlg::kModify, CChordDefineDlg::kAdd, CChordDefineDlg::kList,
    CChordDefineDlg::kPreview, CChordDefineDlg::kDelete, CChordDefineDlg::kClearAll, CChordDefineDlg::kExport,
    kTexts, "Chord Files (*.crd);;All Files (*.*)"};

// The kinds' own texts, the same in every language; the last two come from the text table.
constexpr std::array<const char*, 6> kKindTexts = {"Maj", "Maj7", "Maj9", "m", "m7", "m9"};

} // namespace

CChordDefineDlg::CChordDefineDlg(const ToolWindowTemplate& windowTemplate, QWidget& frame, CShellServices& services,
                                 midi::CChordManager& engine, Actions actions)
    : CPatternEditorDlg(windowTemplate, frame, kLayout, services, engine, std::move(actions)) {
    auto* naming = Named(new QGroupBox(this), kNameGroup);
    auto* kinds = new QGridLayout(naming);
    auto* group = new QButtonGroup(naming);
    for (std::size_t kind = 0; kind < m_kinds.size(); ++kind) {
        m_kinds[kind] = Named(new QRadioButton(naming), kKindButtons[kind]);
        if (kind < kKindTexts.size())
            m_kinds[kind]->setText(QString::fromUtf8(kKindTexts[kind]));
        group->addButton(m_kinds[kind]);
        kinds->addWidget(m_kinds[kind], static_cast<int>(kind / 4), static_cast<int>(kind % 4));
    }
    kinds->addWidget(Named(new QLabel(naming), kAliasLabel), 2, 0);
    kinds->addWidget(Named(new QLineEdit(naming), kAliasEdit), 2, 1, 1, 3);
    OwnFieldsArea().addWidget(naming, 1, 0, 1, 5);
    Exchange(false);
}

bool CChordDefineDlg::IsSourceChannel(int channel) const {
    return channel != midi::CChordManager::kDrumChannel;
}

void CChordDefineDlg::ExchangeOwnFields(bool save) {
    auto* alias = Control<QLineEdit>(kAliasEdit);
    DDX_Text(*alias, strAlias, save);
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
    nKindIndex = std::clamp<int>(pattern.header.nMode, 0, static_cast<int>(m_kinds.size()) - 1);
}

void CChordDefineDlg::ModifyOwnFields(midi::CChord& pattern) const {
    pattern.strName2 = strAlias;
    pattern.header.nMode = static_cast<std::int8_t>(nKindIndex);
}
