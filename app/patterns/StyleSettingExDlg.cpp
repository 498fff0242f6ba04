/*
 * Lets the user give each time signature of the song a style file and builds, updates or clears
 * the accompaniment tracks from that choice. The rows come from the list the song keeps or from a
 * freshly made one, and RowStyleFiles reads them back from the cells whenever a list is needed.
 * Before a build that list is put into the song, then the styles are loaded, then the builder
 * runs. Exchange carries values between the controls and the members. Three tab pages show the
 * sections of the current style, the section plan and the intro option; they work through the
 * window that owns them and share its style and the engine's settings.
 */
#include "app/patterns/StyleSettingExDlg.h"

#include "accomp/AppUtil.h"
#include "accomp/ChordManager.h"
#include "app/patterns/SectionTree.h"
#include "app/patterns/StyleBrowserDlg.h"
#include "app/toolwindows/ToolWindows.h"
#include "dialogs/CommandButton.h"
#include "dialogs/ComboText.h"
#include "dialogs/DialogLists.h"
#include "dialogs/ReportList.h"
#include "fileio/XmlDataFile.h"
#include "model/MusicScore.h"
#include "platform/MessageBox.h"
#include "platform/PathUtils.h"
#include "shell/ShellServices.h"
#include "shell/SongDocument.h"
#include "texts/LangTexts.h"
#include "ui/DialogTabCtrl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <array>
#include <functional>
#include <utility>
#include <vector>

// Pairs of control id and text row, applied by LoadTexts. The close button is not among them
// because it takes one of the common texts there.
const CDialogImpl::ControlText CStyleSettingExDlg::kControlTexts[] = {
    {kFileLabel, 1170}, {kMelodyLabel, 1171}, {kOpenSong, 1172},  {kStylesLabel, 1173},  {kRefresh, 1174},
    {kGenerate, 1175},  {kMaxVolume, 1176},   {kClearAcc, 1178},  {kUpdate, 1179},       {kOverwrite, 1180},
    {kAutoIntro, 1528}, {kChordGiven, 1538},  {kChordsInTurn, 1539},
};

namespace {

const QColor kBrowseBackground(171, 189, 221);
// The choices of a style cell, kept on its item.
constexpr int kChoicesRole = Qt::UserRole + 1;

// Keeps a check box value within 0 to 2: 0, 1 and 2 pass unchanged, while -1 or 3 becomes 0.
int ValidFlag(int value) { return value < 0 || value > 2 ? 0 : value; }

// The style cell's editor: a drop-down list of the row's choices. A choice,
// the same one again included, goes to the window.
class CStyleCellDelegate final : public QStyledItemDelegate {
public:
    // The callback gets the row and the chosen name, so the delegate needs to know nothing of the
    // window. The parent owns the delegate.
    CStyleCellDelegate(QObject* parent, std::function<void(int row, const QString& name)> chosen)
        : QStyledItemDelegate(parent), m_chosen(std::move(chosen)) {}

    // The choices are read from the cell's own item, so each row offers the styles of its own time
    // signature.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
        auto* combo = new QComboBox(parent);
        combo->addItems(index.data(kChoicesRole).toStringList());
        return combo;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* combo = static_cast<QComboBox*>(editor);
        // A cell text that is not among the choices gives index -1, which leaves the list with
        // nothing selected.
        combo->setCurrentIndex(combo->findText(index.data(Qt::DisplayRole).toString()));
    }
    // Nothing is written to the model here. The callback ends in ChooseStyle, which checks the
    // name and sets the cell itself, so the cell cannot change without the steps that follow a
    // choice.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
        m_chosen(index.row(), static_cast<QComboBox*>(editor)->currentText());
    }

private:
    std::function<void(int row, const QString& name)> m_chosen;
};

// A cell without the editable flag: the table opens editors on all triggers, and the missing flag
// is what keeps this cell closed to them. Callers pass the horizontal alignment only. The item has
// no owner until it is set into a table.
QTableWidgetItem* FixedItem(const QString& text, Qt::Alignment alignment) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setTextAlignment(alignment | Qt::AlignVCenter);
    return item;
}

} // namespace

// The order matters: the engine's settings are read into the members first, the controls are built
// before they get their texts, and Exchange(false) comes last because it looks the controls up by
// id and fills them from the members.
CStyleSettingExDlg::CStyleSettingExDlg(const ToolWindowTemplate& windowTemplate, QWidget& frame,
                                       CShellServices& services, midi::CChordManager& engine,
                                       StyleSettingActions actions)
    : CToolWindow(windowTemplate, frame), m_services(services), m_engine(engine), m_actions(std::move(actions)) {
    m_maxVolume = m_engine.Settings().bMaxVolume;
    m_autoIntro = m_engine.Settings().nIntroOption;
    BuildControls();
    LoadTexts();
    m_tabs->SetCurSel(0);
    Exchange(false);
}

// OnPlay hands the preview the address of the window's current style, so the preview is stopped
// before that style goes away with the window.
CStyleSettingExDlg::~CStyleSettingExDlg() { m_engine.Preview().StopStylePreview(); }

void CStyleSettingExDlg::BuildControls() {
    // The steps make their widgets in this order, which is the tab order.
    Named(new QLabel(this), kFileName);
    m_melody = Named(new QComboBox(this), kMelodyCombo);
    BuildStyleTable();
    QGridLayout* switches = BuildSwitches();
    BuildTabs();

    auto* column = new QVBoxLayout(this);
    // This needs the file name label and the melody list made above: it finds the first by its id
    // and uses the second through m_melody.
    AddHeadingRows(*column);
    column->addWidget(m_rows, 1);
    column->addLayout(switches);
    column->addLayout(BuildCommandButtons());
    column->addWidget(m_tabs, 2);
}

void CStyleSettingExDlg::BuildStyleTable() {
    m_rows = Named(new QTableWidget(0, kColumnCount, this), kStyleRows);
    m_rows->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_rows->setSelectionMode(QAbstractItemView::SingleSelection);
    m_rows->verticalHeader()->hide();
    // All triggers are on so that a single click opens the drop-down list of a style cell. Only
    // the style cells carry the editable flag.
    m_rows->setEditTriggers(QAbstractItemView::AllEditTriggers);
    // The table does not take ownership of a delegate set on it, so the delegate gets the table as
    // its parent and is deleted with it.
    m_rows->setItemDelegateForColumn(
        kStyleColumn,
        new CStyleCellDelegate(m_rows, [this](int row, const QString& name) { ChooseStyle(row, name); }));
    for (int column = 0; column < kColumnCount; ++column)
        m_rows->setColumnWidth(column, kRowWidths[static_cast<std::size_t>(column)]);
    // The hidden column is still filled with the style's own name, so code that adds or changes a
    // row has to keep it in step with the style cell.
    m_rows->setColumnHidden(kNameColumn, true);
    connect(m_rows, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column == kBrowseColumn)
            OnBrowse(row);
    });
}

QGridLayout* CStyleSettingExDlg::BuildSwitches() {
    auto* maxVolume = Named(new QCheckBox(this), kMaxVolume);
    // The clicked signal comes from the user's action only. Exchange(false) can therefore set the
    // box without running the handler, which would read the controls back again.
    connect(maxVolume, &QCheckBox::clicked, this, [this] { OnMaxVolumeClicked(); });
    // The old tracks are always replaced: the box only says so.
    auto* overwrite = Named(new QCheckBox(this), kOverwrite);
    overwrite->setEnabled(false);
    auto* autoIntro = Named(new QCheckBox(this), kAutoIntro);
    connect(autoIntro, &QCheckBox::clicked, this, [this] { OnAutoIntroClicked(); });
    m_introEdit = Named(new QLineEdit(this), kIntroBars);
    // The order of the ids fixes the place of each button in m_chordModes, the list that Exchange
    // passes along with m_chordMode, so changing it would change what a stored mode means.
    for (const int id : {kChordGiven, kChordsInTurn}) {
        auto* radio = Named(new QRadioButton(this), id);
        radio->setVisible(false);
        connect(radio, &QRadioButton::clicked, this, [this] { Exchange(true); });
        m_chordModes.push_back(radio);
    }

    auto* switches = new QGridLayout;
    switches->addWidget(maxVolume, 0, 0);
    switches->addWidget(overwrite, 0, 1);
    switches->addWidget(autoIntro, 1, 0);
    switches->addWidget(m_introEdit, 1, 1);
    switches->addWidget(m_chordModes[0], 2, 0);
    switches->addWidget(m_chordModes[1], 2, 1);
    return switches;
}

// The page numbers 0, 1 and 2 are also the indexes into kPageRows. The titles start empty and
// LoadTexts fills them. The third page reads the engine's settings while it is being made, which
// works because m_engine is set before any control is built.
void CStyleSettingExDlg::BuildTabs() {
    m_tabs = Named(new CDialogTabCtrl(this), kTabs);
    m_tabs->CreateContainer();
    m_stylePage = new CStyleProptySheet(*this);
    m_summaryPage = new CStyleSummarySheet(*this);
    m_paraPage = new CStyleAccParaSheet(*this);
    m_tabs->AddDialogPage(0, QString(), m_stylePage);
    m_tabs->AddDialogPage(1, QString(), m_summaryPage);
    m_tabs->AddDialogPage(2, QString(), m_paraPage);
}

void CStyleSettingExDlg::AddHeadingRows(QVBoxLayout& column) {
    auto* file = new QHBoxLayout;
    file->addWidget(Named(new QLabel(this), kFileLabel));
    file->addWidget(Control<QLabel>(kFileName), 1);
    file->addWidget(MakeCommandButton(*this, kOpenSong, &CStyleSettingExDlg::OnOpenSongClicked));
    auto* melody = new QHBoxLayout;
    melody->addWidget(Named(new QLabel(this), kMelodyLabel));
    melody->addWidget(m_melody, 1);
    auto* styles = new QHBoxLayout;
    styles->addWidget(Named(new QLabel(this), kStylesLabel));
    styles->addStretch(1);
    styles->addWidget(MakeCommandButton(*this, kRefresh, &CStyleSettingExDlg::OnRefreshClicked));
    column.addLayout(file);
    column.addLayout(melody);
    column.addLayout(styles);
}

QHBoxLayout* CStyleSettingExDlg::BuildCommandButtons() {
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(MakeCommandButton(*this, kGenerate, &CStyleSettingExDlg::OnGenerate));
    buttons->addWidget(MakeCommandButton(*this, kClearAcc, &CStyleSettingExDlg::OnClear));
    // The update is offered to the section toolbar and the browser, not here.
    MakeCommandButton(*this, kUpdate, &CStyleSettingExDlg::UpdateAccompaniment)->setVisible(false);
    auto* close = Named(new QPushButton(this), kClose);
    connect(close, &QPushButton::clicked, this, [this] { Show(0); });
    buttons->addStretch(1);
    buttons->addWidget(close);
    return buttons;
}

// The table, tabs and pages are filled only where their pointers are set. A new tab page needs an
// entry in kPageRows at the same index, since the loop below runs over the tabs actually present.
void CStyleSettingExDlg::LoadTexts() {
    CToolWindow::LoadTexts();
    LoadControlTexts(kCaptionRow, kControlTexts);
    if (auto* close = Control<QAbstractButton>(kClose))
        SetCommonText(*close, kCloseButton);
    if (m_rows != nullptr) {
        QStringList titles;
        for (const int row : kRowTitles)
            titles << g_LangTexts().Row(row);
        m_rows->setHorizontalHeaderLabels(titles);
    }
    if (m_tabs != nullptr) {
        for (int page = 0; page < m_tabs->Tabs().count(); ++page)
            m_tabs->Tabs().setTabText(page, g_LangTexts().Row(kPageRows[static_cast<std::size_t>(page)]));
    }
    // The pages take the dialog colour with the window.
    for (CDialogImpl* page : {static_cast<CDialogImpl*>(m_stylePage), static_cast<CDialogImpl*>(m_summaryPage),
                              static_cast<CDialogImpl*>(m_paraPage)}) {
        if (page != nullptr)
            page->ApplyDialogColor();
    }
}

// The window is read afresh each time it is shown, since the song may have changed while it was
// hidden. The 0 prefers the style list the song keeps, so rows that were changed but never stored
// in the song are replaced.
void CStyleSettingExDlg::showEvent(QShowEvent* event) {
    CToolWindow::showEvent(event);
    RefreshMelodyFile();
    RefreshStyleRows(0);
    FillSectionRows();
}

// Only 1 shows the window; every other value hides it.
void CStyleSettingExDlg::Show(int show) { CToolWindow::Show(show == 1); }

// With save the controls go into the members, without it the members go into the controls. The
// flags are brought into range only on the way out to the controls. The result is false when the
// intro bars could not be exchanged.
bool CStyleSettingExDlg::Exchange(bool save) {
    auto& maxVolume = *Control<QAbstractButton>(kMaxVolume);
    auto& overwrite = *Control<QAbstractButton>(kOverwrite);
    auto& autoIntro = *Control<QAbstractButton>(kAutoIntro);
    auto& file = *Control<QLabel>(kFileName);
    if (save) {
        m_fileName = file.text();
    } else {
        file.setText(m_fileName);
        m_overwrite = ValidFlag(m_overwrite);
        m_maxVolume = ValidFlag(m_maxVolume);
        m_autoIntro = ValidFlag(m_autoIntro);
    }
    DDX_Check(overwrite, m_overwrite, save);
    DDX_Check(maxVolume, m_maxVolume, save);
    DDX_Check(autoIntro, m_autoIntro, save);
    // On failure the intro counts as 0 bars and the chord mode is left as it was. The callers here
    // ignore the result, so OnGenerate then goes on with an intro of 0 bars.
    if (!DDX_Int(*m_introEdit, m_introBars, save)) {
        m_introBars = 0;
        return false;
    }
    DDX_Radio(m_chordModes, m_chordMode, save);
    return true;
}

void CStyleSettingExDlg::RefreshMelodyFile() {
    m_fileName = m_services.Song().CurrentFile();
    Control<QLabel>(kFileName)->setText(m_fileName);
    FillMelodyCombo();
}

void CStyleSettingExDlg::FillMelodyCombo() {
    // MelodyTrackIndex looks tracks up in m_melodyTracks by the position of the combo item, so the
    // combo and the list have to be filled together.
    FillTrackCombo(*m_melody, m_services.Song().GetMusicScore(), m_melodyTracks);
}

// Turns the selected item into a track index, or -1 when nothing is selected or the track no
// longer exists. With m_melodyTracks holding 0, 2 and 5, item 1 gives track 2; if the score has
// meanwhile shrunk to two tracks, the last test turns that into -1.
int CStyleSettingExDlg::MelodyTrackIndex() const {
    const int item = m_melody->currentIndex();
    if (item < 0 || item >= static_cast<int>(m_melodyTracks.size()))
        return -1;
    const int track = m_melodyTracks[static_cast<std::size_t>(item)];
    return track < m_services.Song().GetMusicScore().GetTrackCount() ? track : -1;
}

// Null when there is no valid melody track. The score keeps the track, so the pointer should not
// be held across edits.
const midi::CMidiTrack* CStyleSettingExDlg::GetMelodyTrack() {
    const int track = MelodyTrackIndex();
    return track < 0 ? nullptr : m_services.Song().GetMusicScore().GetTrack(track);
}

void CStyleSettingExDlg::OnSongOpened() {
    RefreshMelodyFile();
    // A song without a section plan gets newly made rows even if it keeps a style list; with a
    // plan, the kept list is shown because it belongs to the accompaniment. A document must be
    // open when this is called.
    const bool noPlan = m_services.Song().Document()->Accompaniment().GetSectionPlan().empty();
    RefreshStyleRows(noPlan ? 1 : 0);
    FillSectionRows();
    UpdateTitle();
}

// A message from the reader is shown here, so callers need not report it again. The headers arrive
// in the vector and the reader's value is returned unchanged.
int CStyleSettingExDlg::ReadHeadersForMeter(int numerator, int denominator,
                                            std::vector<midi::StyleHeaderInfo>& headers) {
    const platform::Reported<int> read = CXmlDataFile().ReadStyleHeadersForMeter(numerator, denominator, headers, m_engine.Styles());
    if (read.box)
        platform::CMessageBox::Show(*read.box);
    return read.value;
}

// The rows on screen keep the headers they were filled with; they see the new ones only after
// RefreshStyleRows.
void CStyleSettingExDlg::RescanStyleHeaders() { CXmlDataFile().WriteStyleHeaders(m_engine.Styles()); }

// Fills the table anew. With rebuild 1, or when the song keeps no list, the rows come from
// MakeStyleMeterFiles, otherwise from the song. Without a document the table stays as it is.
void CStyleSettingExDlg::RefreshStyleRows(int rebuild) {
    CSongDocument* document = m_services.Song().Document();
    if (document == nullptr)
        return;
    // The table and m_rowHeaders share the row number as index, so they are emptied together and
    // AddStyleRow extends both.
    m_rows->setRowCount(0);
    m_rowHeaders.clear();
    // The rows are the window's own: the song's list changes only when the
    // user changes a row.
    const std::vector<midi::MeterStyleRef>& stored = document->Accompaniment().GetStyleMeterFiles();
    const std::vector<midi::MeterStyleRef> files =
        rebuild == 1 || stored.empty() ? m_engine.Styles().MakeStyleMeterFiles(*this) : stored;
    for (const midi::MeterStyleRef& entry : files)
        AddStyleRow(entry);
    // This comes after the loop because LoadCurrentStyle reads all the rows back, not only the
    // first one, whose style it shows in the tree.
    if (m_rows->rowCount() > 0)
        LoadCurrentStyle(m_rows->item(0, kStyleColumn)->text());
    m_rows->viewport()->update();
}

// Adds one row and its headers. The choices follow the order of the headers, so one index serves
// both; only the song's own style may stand as an extra choice after the last header.
void CStyleSettingExDlg::AddStyleRow(const midi::MeterStyleRef& entry) {
    const int row = m_rows->rowCount();
    m_rows->insertRow(row);
    std::vector<midi::StyleHeaderInfo> headers;
    ReadHeadersForMeter(entry.numerator, entry.denominator, headers);
    QStringList choices;
    const std::filesystem::path folder = m_engine.Styles().StylesFolder();
    for (const midi::StyleHeaderInfo& header : headers)
        choices << midi::StyleNameInFolder(folder, header.pathname);
    int chosen = static_cast<int>(choices.indexOf(entry.styleFile));
    if (chosen < 0 && !entry.styleFile.isEmpty()) {
        // The song's own style stays its choice, even where the list lacks it:
        // loading it says whether it is there.
        choices << entry.styleFile;
        chosen = static_cast<int>(choices.size()) - 1;
    }
    // A row whose entry names no style takes the first choice. If there are no choices either,
    // chosen stays -1 and the cell is empty.
    if (chosen < 0 && !choices.isEmpty())
        chosen = 0;
    auto* number = FixedItem(QString::number(row + 1), Qt::AlignHCenter);
    number->setBackground(kNumberColumnBackground);
    m_rows->setItem(row, kNumberColumn, number);
    m_rows->setItem(row, kMeterColumn,
                    FixedItem(QStringLiteral("%1/%2").arg(entry.numerator).arg(entry.denominator), Qt::AlignHCenter));
    // False for the extra choice: with three headers and a style missing from them, chosen is 3, 3
    // < 3 fails and the name cell stays blank instead of reading past the headers.
    const bool listed = chosen >= 0 && chosen < static_cast<int>(headers.size());
    m_rows->setItem(row, kNameColumn,
                    FixedItem(listed ? headers[static_cast<std::size_t>(chosen)].stylename : QString(),
                              Qt::AlignHCenter));
    auto* style = new QTableWidgetItem(chosen >= 0 ? choices[chosen] : QString());
    style->setData(kChoicesRole, choices);
    style->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    m_rows->setItem(row, kStyleColumn, style);
    auto* browse = FixedItem(g_LangTexts().Row(kBrowseTextRow), Qt::AlignHCenter);
    browse->setBackground(kBrowseBackground);
    m_rows->setItem(row, kBrowseColumn, browse);
    // Pushed exactly once per row, whatever was found, so that m_rowHeaders[row] always belongs to
    // table row row. The vector is moved, so headers must not be used after this.
    m_rowHeaders.push_back(std::move(headers));
}

// A row out of range gives a static empty list, which lets the method return a reference in either
// case. A reference to a real row's headers ends when the rows are refreshed.
const std::vector<midi::StyleHeaderInfo>& CStyleSettingExDlg::RowHeaders(int row) const {
    static const std::vector<midi::StyleHeaderInfo> kNone;
    return row >= 0 && row < static_cast<int>(m_rowHeaders.size()) ? m_rowHeaders[static_cast<std::size_t>(row)]
                                                                   : kNone;
}

QStringList CStyleSettingExDlg::RowChoices(int row) const {
    const QTableWidgetItem* item = m_rows->item(row, kStyleColumn);
    return item != nullptr ? item->data(kChoicesRole).toStringList() : QStringList();
}

// Loads the named style into m_currentStyle and shows it in the tree. The rows go along with the
// name, so a changed cell must hold its new text before this is called. On the result 0 the tree
// is not refilled.
bool CStyleSettingExDlg::LoadCurrentStyle(const QString& name) {
    if (platform::ShowBox(m_engine.Styles().LoadStyleForEachMeter(name, RowStyleFiles(), m_currentStyle)) == 0)
        return false;
    sectiontree::Fill(m_stylePage->Tree(), &m_currentStyle, -1, -1);
    return true;
}

// The cells are the source of the list, not the song. The time signature is parsed from its text,
// so "6/8" gives 6 and 8, and a missing part would give 0. Each row must have its meter and style
// items, which AddStyleRow sets.
std::vector<midi::MeterStyleRef> CStyleSettingExDlg::RowStyleFiles() const {
    std::vector<midi::MeterStyleRef> files;
    for (int row = 0; row < m_rows->rowCount(); ++row) {
        const QStringList meter = m_rows->item(row, kMeterColumn)->text().split(QLatin1Char('/'));
        midi::MeterStyleRef entry;
        entry.numerator = meter.value(0).toInt();
        entry.denominator = meter.value(1).toInt();
        entry.styleFile = m_rows->item(row, kStyleColumn)->text();
        files.push_back(std::move(entry));
    }
    return files;
}

void CStyleSettingExDlg::OnGenerate() {
    // Read first, so that an intro length just typed is used in the plan below.
    Exchange(true);
    // Without a melody there is nothing to build: the plan stays as it is.
    const int melody = MelodyTrackIndex();
    if (melody < 0)
        return;
    m_engine.Preview().StopStylePreview();
    CSongDocument& document = *m_services.Song().Document();
    document.Accompaniment().GetSectionPlan().clear();
    // Empties the page along with the plan. It is filled again at the end, when the new plan
    // exists.
    FillSectionRows();
    // The style first: the plan ends with the ending of the style it plays.
    // The step the accompaniment makes keeps the list with it.
    document.Accompaniment().GetStyleMeterFiles() = RowStyleFiles();
    platform::ShowBox(m_engine.Styles().LoadStyle().box);
    // The typed intro length counts only while the engine's intro option is on: with 4 bars in the
    // field, option 1 passes 4 and option 0 passes 0.
    m_engine.Planner().MakeSectionPlan(melody, m_engine.Settings().nIntroOption != 0 ? m_introBars : 0, 0, m_chordMode);
    m_engine.Builder().BuildAccompaniment(melody);
    // Calling an empty std::function throws, so each action is tested before use.
    if (m_actions.tracksChanged)
        m_actions.tracksChanged();
    FillSectionRows();
    UpdateTitle();
}

// Rebuilds the accompaniment with the styles in the rows but, unlike OnGenerate, keeps the section
// plan. The new list ends up in the song either way: with the builder's step, or as an edit of its
// own.
void CStyleSettingExDlg::UpdateAccompaniment() {
    m_engine.Preview().StopStylePreview();
    CSongDocument& document = *m_services.Song().Document();
    std::vector<midi::MeterStyleRef>& stored = document.Accompaniment().GetStyleMeterFiles();
    // The rows' list goes into the song before the styles are loaded, and the old list is held in
    // case nothing is built.
    std::vector<midi::MeterStyleRef> kept = std::exchange(stored, RowStyleFiles());
    platform::ShowBox(m_engine.Styles().LoadStyle().box);
    const int melody = MelodyTrackIndex();
    if (melody >= 0 && m_engine.Builder().BuildAccompaniment(melody) != 0) {
        // Its step keeps the list with the accompaniment.
        if (m_actions.tracksChanged)
            m_actions.tracksChanged();
    } else {
        // Nothing built: the list is an edit of its own.
        document.EditStyleMeterFiles(std::exchange(stored, std::move(kept)));
    }
    m_rows->viewport()->update();
}

void CStyleSettingExDlg::OnClear() {
    if (platform::CMessageBox::Show(g_LangTexts().Row(kClearQuestionRow), g_LangTexts().Row(kNoticeRow),
                                    platform::MsgButtons::YesNo) != platform::MsgResult::Yes)
        return;
    m_engine.Preview().StopStylePreview();
    CSongDocument& document = *m_services.Song().Document();
    // The tracks and the plan go between opening the edit and its commit, so they are dropped
    // together. The style list and the rows of the table are left alone.
    CSongEdit edit = document.Edit();
    edit.Content().RemoveAccompanimentTracks();
    document.Accompaniment().GetSectionPlan().clear();
    edit.Commit();
    FillSectionRows();
    if (m_actions.tracksChanged)
        m_actions.tracksChanged();
    UpdateTitle();
}

// True only for a clear Yes. Without a frameTitle action the question has an empty caption.
bool CStyleSettingExDlg::AskReplace() const {
    const QString caption = m_actions.frameTitle ? m_actions.frameTitle() : QString();
    return platform::CMessageBox::Show(g_LangTexts().Row(kReplaceQuestionRow), caption,
                                       platform::MsgButtons::YesNo) == platform::MsgResult::Yes;
}

void CStyleSettingExDlg::ChooseStyle(int row, const QString& name) {
    QTableWidgetItem* item = m_rows->item(row, kStyleColumn);
    // Drops names the row does not offer, such as the empty text of a drop-down list with nothing
    // selected.
    if (item == nullptr || !RowChoices(row).contains(name))
        return;
    // The cell is set first because OnStyleCellChanged and the list it builds read the choice from
    // there.
    item->setText(name);
    OnStyleCellChanged(row);
}

// Carries a new choice through: the tree and name cell first, then the song. Choosing the style
// the song already has only reloads the tree.
void CStyleSettingExDlg::OnStyleCellChanged(int row) {
    m_engine.Preview().StopStylePreview();
    const QString chosen = m_rows->item(row, kStyleColumn)->text();
    const QString current = m_engine.Styles().GetStyleMeterFileName(row);
    // The tree shows the chosen style, whatever follows.
    const bool loaded = LoadCurrentStyle(chosen);
    // The index found among the choices is used on the headers, so it is checked against their
    // count: the extra choice at the end has no header and leaves the name blank.
    const std::vector<midi::StyleHeaderInfo>& headers = RowHeaders(row);
    const int index = static_cast<int>(RowChoices(row).indexOf(chosen));
    m_rows->item(row, kNameColumn)
        ->setText(index >= 0 && index < static_cast<int>(headers.size())
                      ? headers[static_cast<std::size_t>(index)].stylename
                      : QString());
    if (chosen == current)
        return;
    // Rows on the summary page mean that there is a section plan, and only then is the user asked.
    // After a No the song keeps its old style list.
    if (m_summaryPage->List().topLevelItemCount() > 0 && !AskReplace())
        return;
    // Only when the load succeeded, since otherwise m_currentStyle may not be the chosen style.
    // The call selects intro 0 and gives the length for the intro field, which the closing
    // Exchange shows.
    if (loaded)
        m_introBars = m_engine.Styles().SetIntroVariation(m_currentStyle, 0);
    // With a plan, UpdateAccompaniment stores the list itself; without one, only the list is
    // edited and no tracks are built.
    if (m_summaryPage->List().topLevelItemCount() > 0) {
        UpdateAccompaniment();
        UpdateTitle();
    } else {
        m_services.Song().Document()->EditStyleMeterFiles(RowStyleFiles());
    }
    Exchange(false);
}

void CStyleSettingExDlg::OnBrowse(int row) {
    const std::vector<midi::MeterStyleRef> files = RowStyleFiles();
    if (row < 0 || row >= static_cast<int>(files.size()))
        return;
    // A copy, so the values stay fixed while the modal browser runs, whatever happens to the row's
    // cells meanwhile.
    const midi::MeterStyleRef entry = files[static_cast<std::size_t>(row)];
    CStyleBrowserDlg browser(entry.numerator, entry.denominator, row, *this, this);
    browser.exec();
    m_rows->viewport()->update();
}

// Returns the index when the style was taken, or -1 for an index out of range, the style the song
// already has in this row, or a No. It changes only the cells and the tree; the song gets the
// style when the rows are next stored, as UpdateAccompaniment does.
int CStyleSettingExDlg::ApplyBrowsedStyle(int row, int headerIndex) {
    const std::vector<midi::StyleHeaderInfo>& headers = RowHeaders(row);
    if (headerIndex < 0 || headerIndex >= static_cast<int>(headers.size()))
        return -1;
    const midi::StyleHeaderInfo& header = headers[static_cast<std::size_t>(headerIndex)];
    const QString name = midi::StyleNameInFolder(m_engine.Styles().StylesFolder(), header.pathname);
    if (name == m_engine.Styles().GetStyleMeterFileName(row))
        return -1;
    if (!AskReplace())
        return -1;
    m_rows->item(row, kNameColumn)->setText(header.stylename);
    m_rows->item(row, kStyleColumn)->setText(name);
    LoadCurrentStyle(name);
    return headerIndex;
}

// Called by the third page when its box is clicked. It only updates this window's box and does not
// call the page back, so the two cannot trigger each other in a loop.
void CStyleSettingExDlg::SetAutoIntro(int value) {
    m_autoIntro = value;
    Exchange(false);
}

// Called by the first page when an intro is selected; the number is the bar count that goes into
// the intro field.
void CStyleSettingExDlg::SetIntroBars(int count) {
    m_introBars = count;
    Exchange(false);
}

void CStyleSettingExDlg::OnMaxVolumeClicked() {
    Exchange(true);
    m_engine.Settings().bMaxVolume = m_maxVolume;
}

// The option is held in three places: this window's box, the engine's settings and the third
// page's box. All three are set here, and the engine's copy is the one OnGenerate tests.
void CStyleSettingExDlg::OnAutoIntroClicked() {
    Exchange(true);
    m_engine.Settings().nIntroOption = m_autoIntro;
    m_paraPage->SetAutoIntro(m_autoIntro);
}

void CStyleSettingExDlg::OnOpenSongClicked() {
    if (m_actions.openSong)
        m_actions.openSong();
}

void CStyleSettingExDlg::OnRefreshClicked() { RefreshStyleRows(1); }

void CStyleSettingExDlg::OpenFolder(const QString& folder) const {
    if (m_actions.openFolder)
        m_actions.openFolder(folder);
}

void CStyleSettingExDlg::UpdateTitle() {
    // Without a fileVersion action the title is made for version 0.
    const int version = m_actions.fileVersion ? m_actions.fileVersion() : 0;
    setWindowTitle(g_LangTexts().Row(kCaptionRow) + m_engine.Styles().FormatStyleFilesInfo(version));
}

void CStyleSettingExDlg::FillSectionRows() {
    if (m_summaryPage != nullptr)
        m_summaryPage->FillSectionRows();
}

// ---- Page 0 ----

CStyleProptySheet::CStyleProptySheet(CStyleSettingExDlg& owner)
    : CDialogImpl({457, false, nullptr, true, true}, nullptr), m_owner(owner) {
    // The page is made without a parent; BuildTabs puts it into the tab control.
    m_tree = Named(new CTreeCtrl(this), kTree);
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, [this] { OnSelectionChanged(); });
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this] { OnPlay(); });
    auto* play = Named(new QPushButton(this), kPlay);
    connect(play, &QPushButton::clicked, this, [this] { OnPlay(); });
    auto* stop = Named(new QPushButton(this), kStop);
    connect(stop, &QPushButton::clicked, this, [this] { OnStop(); });
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(play);
    buttons->addWidget(stop);
    buttons->addStretch(1);
    auto* row = new QHBoxLayout(this);
    row->addWidget(m_tree, 1);
    row->addLayout(buttons);
    LoadTexts();
}

void CStyleProptySheet::LoadTexts() {
    static constexpr std::array<ControlText, 2> kPageTexts = {{{kPlay, kPlayRow}, {kStop, kStopRow}}};
    LoadControlTexts(kPageTexts);
}

// Selecting an intro also sets the intro length of the window to that variation's bar count. Other
// sections leave the length as it is.
void CStyleProptySheet::OnSelectionChanged() {
    const sectiontree::Choice choice = ChooseSection();
    if (choice.kind == midi::kSectionIntro)
        m_owner.SetIntroBars(m_owner.Engine().Styles().SetIntroVariation(m_owner.CurrentStyle(), choice.variation));
    m_owner.Tabs().SetCurSel(0);
}

// Serves both the button and a double click. The section is read from the tree at every call, so
// it is the selection of that moment that plays.
void CStyleProptySheet::OnPlay() {
    const sectiontree::Choice choice = ChooseSection();
    m_owner.Engine().Preview().PreviewStyleSection(&m_owner.CurrentStyle(), choice.kind, choice.variation);
}

// Both handlers read the tree through this one method, so that what is selected and what is played
// are worked out in the same way.
sectiontree::Choice CStyleProptySheet::ChooseSection() {
    return sectiontree::Choose(*m_tree, m_owner.CurrentStyle().name, m_owner.Engine().Styles());
}

void CStyleProptySheet::OnStop() { m_owner.Engine().Preview().StopStylePreview(); }

// ---- Page 1 ----

CStyleSummarySheet::CStyleSummarySheet(CStyleSettingExDlg& owner)
    : CDialogImpl({458, false, nullptr, true, true}, nullptr), m_owner(owner) {
    m_list = MakeReportList(*this, kList, kSummaryWidths, QAbstractItemView::SingleSelection);
    auto* column = new QVBoxLayout(this);
    column->addWidget(m_list);
    LoadTexts();
}

void CStyleSummarySheet::LoadTexts() { SetColumnTitles(*m_list, kSummaryTitles); }

// The list is emptied before the document is looked for, so without a song it is empty rather than
// out of date. OnStyleCellChanged takes the presence of rows here as the sign of an existing plan.
void CStyleSummarySheet::FillSectionRows() {
    m_list->clear();
    CSongDocument* document = m_owner.Services().Song().Document();
    if (document == nullptr)
        return;
    // The plan counts bars from 0 and the list shows them from 1: a four-bar section at firstBar 0
    // shows 1 and 4, and the one after it, at firstBar 4, shows 5.
    for (const midi::SectionPlanEntry& entry : document->Accompaniment().GetSectionPlan())
        AddSectionRow(CAppUtil::SectionKindName(entry.kind), CAppUtil::MakeSectionName(entry.kind, entry.variation),
                      entry.firstBar + 1, entry.barCount, kNumberColumnBackground);
    m_list->viewport()->update();
}

void CStyleSummarySheet::AddSectionRow(const QString& kindName, const QString& sectionName, int firstBar,
                                       int barCount, const QColor& numberColour) {
    auto* item = new QTreeWidgetItem(m_list);
    // The item joined the list when it was made with the list as its parent, so the count already
    // includes it and the first row gets number 1.
    item->setText(0, QString::number(m_list->topLevelItemCount()));
    item->setTextAlignment(0, Qt::AlignHCenter);
    item->setBackground(0, numberColour);
    item->setText(1, kindName);
    item->setText(2, sectionName);
    item->setText(3, QString::number(firstBar));
    item->setTextAlignment(3, Qt::AlignHCenter);
    item->setText(4, QString::number(barCount));
    item->setTextAlignment(4, Qt::AlignHCenter);
}

// ---- Page 2 ----

CStyleAccParaSheet::CStyleAccParaSheet(CStyleSettingExDlg& owner)
    : CDialogImpl({459, false, nullptr, true, true}, nullptr), m_owner(owner) {
    auto* box = Named(new QCheckBox(this), kAutoIntro);
    connect(box, &QCheckBox::clicked, this, [this] { OnClicked(); });
    auto* column = new QVBoxLayout(this);
    column->addWidget(box);
    column->addStretch(1);
    // The first value comes from the engine, as the window's own box does, so both boxes start
    // alike.
    SetAutoIntro(m_owner.Engine().Settings().nIntroOption);
    LoadTexts();
}

void CStyleAccParaSheet::LoadTexts() {
    static constexpr std::array<ControlText, 1> kPageTexts = {{{kAutoIntro, kParaAutoIntroRow}}};
    LoadControlTexts(kPageTexts);
}

// Sets the member and the box only. The window uses this to pass on its own change, so nothing is
// reported back to it.
void CStyleAccParaSheet::SetAutoIntro(int value) {
    m_autoIntro = ValidFlag(value);
    DDX_Check(*Control<QAbstractButton>(kAutoIntro), m_autoIntro, false);
}

// The counterpart of the window's OnAutoIntroClicked: the box is read first, then the engine and
// the window's box get the same value.
void CStyleAccParaSheet::OnClicked() {
    DDX_Check(*Control<QAbstractButton>(kAutoIntro), m_autoIntro, true);
    m_owner.Engine().Settings().nIntroOption = m_autoIntro;
    m_owner.SetAutoIntro(m_autoIntro);
}

void InstallStyleSetting(CToolWindows& windows, CShellServices& services, midi::CChordManager& engine,
                         StyleSettingActions actions) {
    // The maker may run after this function has returned, so it holds its own copy of the actions.
    // The services and the engine are held by reference and must outlive the maker and the windows
    // it makes.
    windows.SetMaker(ToolWindowId::kStyleSettingEx,
                     [&services, &engine, actions](const ToolWindowTemplate& window, QWidget& frame) {
                         return new CStyleSettingExDlg(window, frame, services, engine, actions);
                     });
}
