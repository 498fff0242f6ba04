/*
 * Builds the tool window that changes one bar's section or chord and carries its controls to the
 * engine. Show with 1 turns a click position into a bar through FillForBar, which loads the
 * engine's plan and chord into the fields; WriteControls then puts the fields into the widgets.
 * The buttons for editing and preview go the other way: ReadControls first, then the mode decides
 * between the section tree and the degree list. They act on m_bar and need it to be 0 or more. The
 * configuration window, if there is one, and the score views are told afterwards.
 */
#include "app/patterns/StyleEditToolbarDlg.h"

#include "accomp/ChordManager.h"
#include "app/patterns/SectionTree.h"
#include "app/patterns/StyleSettingExDlg.h"
#include "app/toolwindows/ToolWindows.h"
#include "dialogs/CommandButton.h"
#include "dialogs/ReportList.h"
#include "model/MeasureInfo.h"
#include "model/MusicScore.h"
#include "model/TimeGrid.h"
#include "render/DrawContext.h"
#include "shell/ShellServices.h"
#include "shell/SongDocument.h"
#include "texts/LangTexts.h"
#include "ui/TreeCtrl.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

// The close button is not listed because LoadTexts gives it the common close text. Maj and min
// keep the fixed texts they are built with.
const CDialogImpl::ControlText CStyleEditToolbarDlg::kControlTexts[] = {
    {kSectionMode, kSectionRow}, {kChordMode, kChordRow}, {kLock, kLockRow},     {kModify, kModifyRow},
    {kApply, kApplyButton},      {kPlay, kPlayRow},       {kStop, kStopRow},
};

namespace {

// The position of the checked radio of a pair; -1 when none is.
int CheckedIndex(const std::array<QAbstractButton*, 2>& pair) {
    for (std::size_t i = 0; i < pair.size(); ++i) {
        if (pair[i]->isChecked())
            return static_cast<int>(i);
    }
    return -1;
}

// "段落编辑[n]" for the bar counted from 0.
QString BarCaption(int bar) {
    // The %d is replaced as plain text: bar 4 reads as 5, and a row without %d is shown unchanged.
    QString caption = g_LangTexts().Row(CStyleEditToolbarDlg::kBarCaptionRow);
    return caption.replace(QStringLiteral("%d"), QString::number(bar + 1));
}

// An index other than 0 or 1 clears both buttons.
void CheckIndex(const std::array<QAbstractButton*, 2>& pair, int index) {
    for (std::size_t i = 0; i < pair.size(); ++i)
        pair[i]->setChecked(static_cast<int>(i) == index);
}

} // namespace

// The controls must exist before the next three calls use them. m_bar is still -1 here, so no bar
// caption is set, and the fields' first values check section mode and Maj.
CStyleEditToolbarDlg::CStyleEditToolbarDlg(const ToolWindowTemplate& windowTemplate, QWidget& frame,
                                           CShellServices& services, midi::CChordManager& engine,
                                           CDrawContext& context, CToolWindows& windows,
                                           StyleEditToolbarActions actions)
    : CToolWindow(windowTemplate, frame), m_services(services), m_engine(engine), m_context(context),
      m_windows(windows), m_actions(std::move(actions)) {
    BuildControls();
    LoadTexts();
    WriteControls();
    EnableByMode();
}

CStyleEditToolbarDlg::~CStyleEditToolbarDlg() = default;

void CStyleEditToolbarDlg::BuildControls() {
    const auto radio = [this](int id, const QString& text, void (CStyleEditToolbarDlg::*handler)()) {
        auto* made = Named(new QRadioButton(text, this), id);
        // Qt does not let code clear the checked button of an auto-exclusive group, which
        // CheckIndex has to do. The pairs are therefore kept by the click handler below.
        made->setAutoExclusive(false);
        // setChecked does not send clicked, so loading a bar does not run the handlers. Without
        // auto-exclusion a click on the checked button clears it, and the loop checks it again
        // before ReadControls looks.
        connect(made, &QRadioButton::clicked, this, [this, made, handler] {
            // A pair: the clicked one checked, its partner not.
            for (auto* pair : {&m_minorChoices, &m_modes}) {
                if (std::find(pair->begin(), pair->end(), made) != pair->end())
                    for (QAbstractButton* each : *pair)
                        each->setChecked(each == made);
            }
            (this->*handler)();
        });
        return made;
    };
    m_degrees = MakeReportList(*this, kDegreeList, kDegreeWidths, QAbstractItemView::SingleSelection);
    m_degrees->header()->setStretchLastSection(false);
    m_tree = Named(new CTreeCtrl(this), kTree);
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this] { OnPlay(); });
    m_minorChoices = {radio(kMajor, QStringLiteral("Maj"), &CStyleEditToolbarDlg::OnMinorClicked),
                      radio(kMinor, QStringLiteral("min"), &CStyleEditToolbarDlg::OnMinorClicked)};
    m_modes = {radio(kSectionMode, QString(), &CStyleEditToolbarDlg::OnModeClicked),
               radio(kChordMode, QString(), &CStyleEditToolbarDlg::OnModeClicked)};
    m_lock = Named(new QCheckBox(this), kLock);

    // Putting the mode buttons and the box into the group's layout makes them children of the
    // group, although they were created on this window.
    auto* group = new QGroupBox(this);
    auto* groupRows = new QVBoxLayout(group);
    auto* modeRow = new QHBoxLayout;
    modeRow->addWidget(m_modes[0]);
    modeRow->addWidget(m_modes[1]);
    groupRows->addLayout(modeRow);
    groupRows->addWidget(m_lock);
    auto* minorRow = new QHBoxLayout;
    minorRow->addWidget(m_minorChoices[0]);
    minorRow->addWidget(m_minorChoices[1]);

    // Two buttons a row, "关闭" under "停止": the rows fit the 195 pixels the
    // scroll view gives the window.
    auto* buttons = new QGridLayout;
    buttons->addWidget(MakeCommandButton(*this, kModify, &CStyleEditToolbarDlg::OnModify), 0, 0);
    buttons->addWidget(MakeCommandButton(*this, kApply, &CStyleEditToolbarDlg::OnApply), 0, 1);
    buttons->addWidget(MakeCommandButton(*this, kPlay, &CStyleEditToolbarDlg::OnPlay), 1, 0);
    buttons->addWidget(MakeCommandButton(*this, kStop, &CStyleEditToolbarDlg::OnStop), 1, 1);
    auto* close = Named(new QPushButton(this), kClose);
    // In a dialog, Enter could otherwise press this button and hide the window.
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, [this] { Show(0, 0, 0); });
    buttons->addWidget(close, 2, 1);

    // The layout keeps the window at least as large as its controls need:
    // the scroll view's width and height are raised to that where they fall
    // short.
    auto* column = new QVBoxLayout(this);
    column->addWidget(group);
    column->addLayout(minorRow);
    column->addWidget(m_degrees, 1);
    column->addWidget(m_tree, 1);
    column->addLayout(buttons);
}

// The bar's caption comes last, because LoadControlTexts is given the general caption row. Without
// that a change of language would drop the bar number.
void CStyleEditToolbarDlg::LoadTexts() {
    CToolWindow::LoadTexts();
    LoadControlTexts(kCaptionRow, kControlTexts);
    if (auto* close = Control<QAbstractButton>(kClose))
        SetCommonText(*close, kCloseButton);
    if (m_degrees != nullptr)
        SetColumnTitles(*m_degrees, kDegreeTitles);
    if (m_bar >= 0)
        setWindowTitle(BarCaption(m_bar));
}

// The position is taken after the fill and before the base class shows the window, since the first
// show moves it and OnInitDialog needs the old place.
void CStyleEditToolbarDlg::Show(int show, int x, int) {
    if (show != 1) {
        CToolWindow::Show(false);
        return;
    }
    FillForBar(x);
    EnableByMode();
    // The scroll view placed the window before it called.
    m_place = geometry();
    CToolWindow::Show(true);
}

void CStyleEditToolbarDlg::OnInitDialog() {
    // The first show centres the window; it belongs where the scroll view put it.
    if (m_place)
        setGeometry(*m_place);
}

// Without a song or measures only the degree list is made again; m_bar and the other controls stay
// as they were.
void CStyleEditToolbarDlg::FillForBar(int x) {
    m_degrees->clear();
    SetColumnTitles(*m_degrees, kDegreeTitles);
    for (const char* text : kDegreeRows) {
        auto* item = new QTreeWidgetItem(m_degrees);
        item->setText(0, QString::fromUtf8(text));
        item->setTextAlignment(0, Qt::AlignLeft | Qt::AlignVCenter);
    }
    const CMusicScore* song = m_context.Song();
    if (song == nullptr || song->GetMeasureInfo().GetMeasureCount() == 0)
        return;
    MeasurePos pos;
    XToMeasureBeatStep(song->GetMeasureInfo(), x + 1, pos, nullptr, kScrollViewOriginX, m_context.XScale());
    m_bar = pos.measure;

    midi::StyleMeterSet* meterSet = nullptr;
    int kind = 0;
    int variation = 0;
    m_engine.Planner().GetPlanEntryAtBar(m_bar, meterSet, kind, variation);
    // A bar without a chord pattern keeps the last choices.
    int root = -1;
    // The engine's mode is 3 for minor while m_minor is 0 or 1. The values go in as the last
    // choices, so a bar that sets nothing hands them back: m_minor 1 becomes mode 3 and then 1
    // again.
    int mode = m_minor != 0 ? kMinorMode : 0;
    int chordKind = m_chordKind;
    m_engine.Placed().GetBarChordInfo(m_bar, root, mode, chordKind);
    m_minor = mode == kMinorMode ? 1 : 0;
    if (meterSet != nullptr) {
        sectiontree::Fill(*m_tree, meterSet, kind, variation);
        m_treeRoot = meterSet->name;
    }
    // A root outside 0 to 11 selects no row, and ChangeChord then has nothing to write.
    if (root >= 0 && root < static_cast<int>(kDegreeRows.size()))
        m_degrees->setCurrentItem(m_degrees->topLevelItem(root));
    setWindowTitle(BarCaption(m_bar));
    // Must be stored before WriteControls, which derives the box from it.
    m_chordKind = chordKind;
    WriteControls();
}

void CStyleEditToolbarDlg::WriteControls() {
    // The box shows kind 1 checked; any other kind unchecked, kept as it is.
    m_lockLoaded = m_chordKind == 1;
    m_lock->setChecked(m_lockLoaded);
    CheckIndex(m_minorChoices, m_minor);
    CheckIndex(m_modes, m_mode);
}

void CStyleEditToolbarDlg::ReadControls() {
    // The kind changes only when the box differs from what was loaded. A bar of kind 2 loads
    // unchecked and stays 2 if the box is left alone; checking it gives 1, and clearing it again
    // gives 0.
    const bool locked = m_lock->isChecked();
    if (locked != m_lockLoaded) {
        m_chordKind = locked ? 1 : 0;
        m_lockLoaded = locked;
    }
    m_minor = CheckedIndex(m_minorChoices);
    m_mode = CheckedIndex(m_modes);
}

void CStyleEditToolbarDlg::EnableByMode() {
    const bool chords = m_mode == kModeChord;
    m_tree->setEnabled(!chords);
    m_lock->setEnabled(chords);
    m_degrees->setEnabled(chords);
    for (QAbstractButton* choice : m_minorChoices)
        choice->setEnabled(chords);
}

// The fields are read first because EnableByMode goes by m_mode, not by the buttons.
void CStyleEditToolbarDlg::OnModeClicked() {
    ReadControls();
    EnableByMode();
}

bool CStyleEditToolbarDlg::ReadTree(int& kind, int& variation) const {
    const sectiontree::Choice choice = sectiontree::Choose(*m_tree, m_treeRoot, m_engine.Styles());
    kind = choice.kind;
    variation = choice.variation;
    return kind != -1 && variation != -1;
}

void CStyleEditToolbarDlg::ChangeChord() {
    const int row = SelectedRow(*m_degrees);
    if (m_bar < 0 || row < 0)
        return;
    // The row number is the root itself, so row 7, "G(V,vii)", writes 7. Minor is written as 1
    // here, not as the 3 that GetBarChordInfo uses.
    m_engine.Placed().SetBarChord(m_bar, row, m_minor > 0 ? 1 : 0, m_chordKind);
    if (m_actions.refreshScore)
        m_actions.refreshScore(0);
}

// In chord mode the whole edit happens in here and false stops the caller, so "修改" and "应用" do the
// same thing in that mode.
bool CStyleEditToolbarDlg::TakeSectionEdit(int& kind, int& variation) {
    ReadControls();
    if (m_mode == kModeChord) {
        ChangeChord();
        return false;
    }
    return m_mode == kModeSection && m_bar >= 0 && ReadTree(kind, variation);
}

CStyleSettingExDlg* CStyleEditToolbarDlg::Settings() const {
    return dynamic_cast<CStyleSettingExDlg*>(m_windows.Get(ToolWindowId::kStyleSettingEx));
}

void CStyleEditToolbarDlg::OnModify() {
    int kind = -1;
    int variation = -1;
    CSongDocument* document = m_services.Song().Document();
    // TakeSectionEdit stands first in the test, so a chord change is made whether or not there is
    // a document.
    if (!TakeSectionEdit(kind, variation) || document == nullptr)
        return;
    // The plan is kept with every step: the section change is one, so that
    // undo gives the old plan back.
    const std::vector<midi::SectionPlanEntry> before = document->Accompaniment().GetSectionPlan();
    CSongEdit edit = document->Edit();
    m_engine.Planner().SetSectionAtBar(m_bar, kind, variation);
    // Choosing the section the bar already has leaves the plan equal to the copy, and nothing is
    // committed.
    if (document->Accompaniment().GetSectionPlan() != before) {
        edit.Song();
        edit.Commit();
    }
    if (CStyleSettingExDlg* settings = Settings())
        settings->FillSectionRows();
    if (m_actions.refreshScore)
        m_actions.refreshScore(1);
}

// The tree's choice is a condition here; OnModify is what writes it to the plan. This handler has
// the configuration window update the accompaniment, then scrolls to the song's origin measure.
void CStyleEditToolbarDlg::OnApply() {
    int kind = -1;
    int variation = -1;
    if (!TakeSectionEdit(kind, variation))
        return;
    if (CStyleSettingExDlg* settings = Settings())
        settings->UpdateAccompaniment();
    if (const CMusicScore* song = m_context.Song(); song != nullptr && m_actions.scrollToBar)
        m_actions.scrollToBar(song->GetMeasureInfo().GetOriginMeasure());
    if (m_actions.refreshScore)
        m_actions.refreshScore(1);
}

void CStyleEditToolbarDlg::OnPlay() {
    ReadControls();
    int kind = -1;
    int variation = -1;
    if (m_mode != kModeSection || m_bar < 0 || !ReadTree(kind, variation))
        return;
    // The preview takes the meter set of the loaded bar and leaves the plan untouched.
    m_engine.Preview().PreviewStyleSection(m_engine.Styles().FindMeterSetOfBar(m_bar), kind, variation);
}

void CStyleEditToolbarDlg::OnStop() { m_engine.Preview().StopStylePreview(); }

void InstallStyleEditToolbar(CToolWindows& windows, CShellServices& services, midi::CChordManager& engine,
                             CDrawContext& context, StyleEditToolbarActions actions) {
    // The maker holds references to the engine, services, context and windows, so these must
    // outlive it. The actions are copied.
    windows.SetMaker(ToolWindowId::kStyleEditToolbar,
                     [&windows, &services, &engine, &context, actions](const ToolWindowTemplate& window,
                                                                      QWidget& frame) {
                         return new CStyleEditToolbarDlg(window, frame, services, engine, context, windows, actions);
                     });
}
