/*
 * Turns a table of style sections, a description and the open song into a style, and back again.
 * The rows, the header and the check boxes live in the shared State(); the widgets are a working
 * copy that SaveFields reads and LoadFields fills. Commands that use the typed rows must read the
 * table first, and commands that replace the rows must fill the table afterwards without reading
 * it. m_filling keeps programmatic cell changes from being taken for the user's, and
 * m_presetLayout tells which of two column sets the table holds. Changes to the song go through
 * document edits, then the frame's actions refresh the views.
 */
#include "app/patterns/StyleFromMidiDlg.h"

#include "accomp/ChordManager.h"
#include "accomp/StyleSections.h"
#include "app/toolwindows/ToolWindows.h"
#include "dialogs/CommandButton.h"
#include "fileio/XmlDataFile.h"
#include "model/MarkerList.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/TimeGrid.h"
#include "platform/MessageBox.h"
#include "platform/PathUtils.h"
#include "platform/Reported.h"
#include "platform/gui/FileChooser.h"
#include "shell/ShellServices.h"
#include "shell/SongDocument.h"
#include "shell/StyleMouldFile.h"
#include "texts/LangTexts.h"
#include "ui/ListCtrlEx.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <span>
#include <utility>

const CDialogImpl::ControlText CStyleFromMidiDlg::kControlTexts[] = {
    {kNameLabel, 1202},      {kCategoryLabel, 1203},   {kDetailLabel, 1204},
    {kAuthorLabel, 1205},    {kMeterLabel, 1206},      {kTempoLabel, 1207},
    {kTableLabel, 1208},     {kInsertRow, 1209},       {kDeleteRow, 1210},
    {kDeleteAllRows, 1211},  {kCompact, 1212},         {kRefresh, 1213},
    {kOpenStyle, 1214},      {kWriteMarkers, 1215},    {kExportStyle, 1216},
    {kExportTemplate, 1217}, {kImportTemplate, 1218},  {kCreateTracks, 1219},
    {kChineseMarkers, 1220}, {kShowChordAliases, 1221}, {kShowNotes, 1222},
    {kSetMeter, 1223},       {kSetTempo, 1224},        {kLoadFromMarkers, kLoadFromMarkersRow},
    {kRecogniseTracks, kRecogniseTracksRow}, {kAnalyse, kAnalyseRow},
};

namespace {

// The nine rows of the preset layout, the sections one after another from bar 1.
struct PresetRow {
    // Counted from 1 as the table shows it, unlike the mstart of a section row, which counts from
    // 0.
    int startBar;
    int barCount;
    // Chooses the row's background: kPresetOuterColour when true, white when false.
    bool outer;
};
// Each start is the previous start plus its bar count: 1 + 4 gives 5, 5 + 4 gives 9, and 14 + 4
// gives 18. A changed count means moving every later start.
constexpr std::array<PresetRow, CStyleFromMidiDlg::kPresetCount> kPresetRows = {{
    {1, 4, true}, {5, 4, true}, {9, 1, false}, {10, 1, false}, {11, 1, false},
    {12, 1, false}, {13, 1, false}, {14, 4, true}, {18, 4, true},
}};

// The texts keep the order of the language rows, so a position in the list is the offset from the
// first row. The table stores choices as such positions, which is why they survive a change of
// language.
QStringList TextRows(int first, int count) {
    QStringList texts;
    for (int i = 0; i < count; ++i)
        texts << g_LangTexts().Row(first + i);
    return texts;
}

// Intros and endings choose a key, the other kinds a chord type.
bool ChoosesKey(int kind) { return kind == midi::kSectionIntro || kind == midi::kSectionEnding; }

// The same type number stands for a key in an intro or ending and for a chord type elsewhere. A
// row's choices must therefore be replaced whenever its kind changes.
QStringList TypeChoices(int kind) {
    return ChoosesKey(kind) ? TextRows(CStyleFromMidiDlg::kKeyRow, CStyleFromMidiDlg::kKeyCount)
                            : TextRows(CStyleFromMidiDlg::kChordTypeRow, CStyleFromMidiDlg::kChordTypeCount);
}

// A cell the user does not type into.
void Freeze(QTableWidgetItem* cell) {
    // Changing the flags of a cell in a table sends itemChanged, like changing its text or
    // colours, so callers keep m_filling set around this.
    if (cell != nullptr)
        cell->setFlags(cell->flags() & ~Qt::ItemIsEditable);
}

void Colour(QTableWidgetItem* cell, const QColor& background, Qt::Alignment alignment) {
    if (cell == nullptr)
        return;
    // Text and background are set together, so the text stays readable on these light cells
    // whatever the desktop's palette is.
    cell->setBackground(background);
    cell->setForeground(Qt::black);
    cell->setTextAlignment(alignment);
}

} // namespace

CStyleFromMidiDlg::CStyleFromMidiDlg(const ToolWindowTemplate& windowTemplate, QWidget& frame,
                                     CShellServices& services, midi::CChordManager& engine,
                                     StyleFromMidiActions actions)
    : CToolWindow(windowTemplate, frame), m_services(services), m_engine(engine), m_actions(std::move(actions)) {
    // The widgets come first because everything after writes into them. LoadFields runs while the
    // category list is still empty and so selects no category; Show with 1 loads the fields again
    // once LoadTexts has filled that list.
    BuildControls();
    m_showNotes->setEnabled(false);
    m_showNotes->hide();
    LoadFields();
    LoadTexts();
    // setChecked does not send clicked, so restoring the boxes does not run OnCheckBox.
    m_chineseMarkers->setChecked(State().chineseMarkers);
    m_showNotes->setChecked(State().showNotes);
    m_showChordAliases->setChecked(State().showChordAliases);
    m_author->setText(m_authorText);
}

CStyleFromMidiDlg::~CStyleFromMidiDlg() = default;

// The state belongs to the shell services and is returned by reference. Hiding this window
// therefore loses nothing that was saved into it.
midi::StyleMakingState& CStyleFromMidiDlg::State() { return m_services.StyleMaking(); }

// BuildEditors has to run first: the later steps and the column below place widgets it creates,
// such as m_name, m_list and the check boxes.
void CStyleFromMidiDlg::BuildControls() {
    // The steps make their widgets in this order, which is the tab order.
    BuildEditors();
    QGridLayout* fields = BuildDescriptionFields();
    QHBoxLayout* tableButtons = BuildButtonRow({{kInsertRow, &CStyleFromMidiDlg::InsertSectionRow},
                                                {kDeleteRow, &CStyleFromMidiDlg::DeleteSectionRow},
                                                {kDeleteAllRows, &CStyleFromMidiDlg::DeleteAllSectionRows},
                                                {kCompact, &CStyleFromMidiDlg::OnCompactLayout},
                                                {kRefresh, &CStyleFromMidiDlg::OnRefresh}});
    QHBoxLayout* songButtons = BuildButtonRow({{kOpenStyle, &CStyleFromMidiDlg::OnOpenStyle},
                                               {kCreateTracks, &CStyleFromMidiDlg::OnCreateTracks},
                                               {kRecogniseTracks, &CStyleFromMidiDlg::OnRecogniseTracks},
                                               {kAnalyse, &CStyleFromMidiDlg::OnAnalyse},
                                               {kLoadFromMarkers, &CStyleFromMidiDlg::LoadSectionsFromMarkers},
                                               {kWriteMarkers, &CStyleFromMidiDlg::WriteSectionMarkers}});
    QHBoxLayout* fileButtons = BuildFileButtons();
    QHBoxLayout* closeButtons = BuildCloseButtons();

    auto* column = new QVBoxLayout(this);
    column->addLayout(fields);
    column->addWidget(Named(new QLabel(this), kTableLabel));
    column->addWidget(m_list, 1);
    column->addLayout(tableButtons);
    column->addLayout(songButtons);
    column->addLayout(fileButtons);
    column->addLayout(closeButtons);
    resize(720, 560);
}

void CStyleFromMidiDlg::BuildEditors() {
    const auto check = [this](int id) {
        auto* made = Named(new QCheckBox(this), id);
        connect(made, &QCheckBox::clicked, this, [this, id] { OnCheckBox(id); });
        return made;
    };

    m_name = Named(new QLineEdit(this), kName);
    m_author = Named(new QLineEdit(this), kAuthor);
    m_category = Named(new QComboBox(this), kCategory);
    m_detail = Named(new QPlainTextEdit(this), kDetail);
    m_detail->setMaximumHeight(60);
    m_meter = Named(new QLineEdit(this), kMeter);
    // Meter and tempo are shown but not typed. They come from the song, and the two setting
    // buttons beside them change them there.
    m_meter->setReadOnly(true);
    m_tempo = Named(new QLineEdit(this), kTempo);
    m_tempo->setReadOnly(true);
    m_list = Named(new CListCtrlEx(this), kSectionList);
    // Three tests guard the handler: the change must be the user's, the table must hold section
    // rows, and the cell must be in the kind column. Without the first, filling a row would reset
    // its type and bars to the defaults of its kind.
    connect(m_list, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* cell) {
        if (!m_filling && !m_presetLayout && cell->column() == kKindColumn)
            OnSectionKindChanged(cell->row());
    });
    connect(m_list, &QTableWidget::cellClicked, this, [this](int, int column) {
        if (column == kNumberColumn)
            m_list->viewport()->update();
    });
    m_chineseMarkers = check(kChineseMarkers);
    m_showNotes = check(kShowNotes);
    m_showChordAliases = check(kShowChordAliases);
}

QGridLayout* CStyleFromMidiDlg::BuildDescriptionFields() {
    const auto label = [this](int id) { return Named(new QLabel(this), id); };
    auto* fields = new QGridLayout;
    fields->addWidget(label(kNameLabel), 0, 0);
    fields->addWidget(m_name, 0, 1);
    fields->addWidget(label(kAuthorLabel), 0, 2);
    fields->addWidget(m_author, 0, 3);
    fields->addWidget(label(kCategoryLabel), 1, 0);
    fields->addWidget(m_category, 1, 1);
    fields->addWidget(label(kMeterLabel), 1, 2);
    auto* meterRow = new QHBoxLayout;
    meterRow->addWidget(m_meter);
    meterRow->addWidget(MakeCommandButton(*this, kSetMeter, &CStyleFromMidiDlg::OnSetMeter));
    fields->addLayout(meterRow, 1, 3);
    fields->addWidget(label(kDetailLabel), 2, 0);
    fields->addWidget(m_detail, 2, 1);
    // The detail box makes this grid row tall, so the tempo label and field are held at its top.
    fields->addWidget(label(kTempoLabel), 2, 2, Qt::AlignTop);
    auto* tempoRow = new QHBoxLayout;
    tempoRow->addWidget(m_tempo);
    tempoRow->addWidget(MakeCommandButton(*this, kSetTempo, &CStyleFromMidiDlg::OnSetTempo));
    fields->addLayout(tempoRow, 2, 3, Qt::AlignTop);
    return fields;
}

// The buttons are made in the order of the list, which also sets their tab order. The stretch at
// the end keeps them to the left.
QHBoxLayout* CStyleFromMidiDlg::BuildButtonRow(std::initializer_list<RowButton> buttons) {
    auto* row = new QHBoxLayout;
    for (const auto& [id, handler] : buttons)
        row->addWidget(MakeCommandButton(*this, id, handler));
    row->addStretch();
    return row;
}

QHBoxLayout* CStyleFromMidiDlg::BuildFileButtons() {
    auto* row = new QHBoxLayout;
    row->addWidget(m_chineseMarkers);
    row->addWidget(m_showChordAliases);
    row->addWidget(m_showNotes);
    row->addStretch();
    row->addWidget(MakeCommandButton(*this, kExportTemplate, &CStyleFromMidiDlg::OnExportTemplate));
    row->addWidget(MakeCommandButton(*this, kImportTemplate, &CStyleFromMidiDlg::OnImportTemplate));
    row->addWidget(MakeCommandButton(*this, kExportStyle, &CStyleFromMidiDlg::OnExportStyle));
    return row;
}

QHBoxLayout* CStyleFromMidiDlg::BuildCloseButtons() {
    auto* row = new QHBoxLayout;
    row->addStretch();
    // Both buttons hide the window through Show(0), which saves the fields first, so Cancel keeps
    // what was typed just as OK does.
    for (const int id : {kOk, kCancel}) {
        auto* close = Named(new QPushButton(this), id);
        close->setAutoDefault(false);
        connect(close, &QPushButton::clicked, this, [this] { Show(0); });
        row->addWidget(close);
    }
    return row;
}

void CStyleFromMidiDlg::LoadTexts() {
    CToolWindow::LoadTexts();
    LoadControlTexts(kCaptionRow, kControlTexts);
    // Comes after LoadControlTexts, which is given the plain caption row. The opened file's name
    // would otherwise vanish when the language changes.
    if (!m_openedName.isEmpty())
        setWindowTitle(QStringLiteral("%1 [%2]").arg(g_LangTexts().Row(kCaptionRow), m_openedName));
    // Clearing the list loses its selection, so the position is taken before and put back after. A
    // position of -1 stays no selection.
    const int category = m_category->currentIndex();
    m_category->clear();
    m_category->addItems(TextRows(kCategoryRow, kCategoryCount));
    m_category->setCurrentIndex(category);

    // The list shows the same rows in the new language: the choices are kept by
    // their places in the lists.
    const QStringList kinds = TextRows(kKindRow, kKindCount);
    const QStringList presets = TextRows(kPresetNameRow, kPresetCount);
    // The titles must come from the column set the table holds now. The bound on the column count
    // keeps the loop off headers that do not exist.
    const auto& columns = m_presetLayout ? std::span<const Column>(kPresetColumns) : std::span<const Column>(kSectionColumns);
    for (std::size_t c = 0; c < columns.size() && static_cast<int>(c) < m_list->columnCount(); ++c)
        m_list->horizontalHeaderItem(static_cast<int>(c))->setText(g_LangTexts().Row(columns[c].titleRow));
    // Replacing the choices changes cells. With the flag set, OnSectionKindChanged does not run
    // and the user's bars and types stay.
    m_filling = true;
    for (int row = 0; row < m_list->ItemCount(); ++row) {
        if (m_presetLayout) {
            const int preset = m_list->ChoiceIndex(row, kPresetNameColumn);
            m_list->SetCellChoices(row, kPresetNameColumn, presets);
            m_list->SetChoice(row, kPresetNameColumn, preset);
            m_list->SetCellText(row, kPresetTriadColumn, g_LangTexts().Row(kTriadRow));
            continue;
        }
        // Both positions are read before any choices are replaced. The kind goes first because the
        // list of types is made from it.
        const int kind = m_list->ChoiceIndex(row, kKindColumn);
        const int type = m_list->ChoiceIndex(row, kTypeColumn);
        m_list->SetCellChoices(row, kKindColumn, kinds);
        m_list->SetChoice(row, kKindColumn, kind);
        m_list->SetCellChoices(row, kTypeColumn, TypeChoices(kind));
        m_list->SetChoice(row, kTypeColumn, type);
    }
    m_filling = false;
}

// Hiding saves the fields into the state and showing loads them from it, so changes made to the
// state while the window was hidden appear at the next Show with 1.
void CStyleFromMidiDlg::Show(int show) {
    if (show != 1) {
        SaveFields();
        CToolWindow::Show(false);
        return;
    }
    LoadFields();
    CToolWindow::Show(true);
    Focus();
}

void CStyleFromMidiDlg::Focus() {
    m_list->setFocus();
    if (m_actions.foldChordStrip)
        m_actions.foldChordStrip();
}

void CStyleFromMidiDlg::LoadDescription() {
    const midi::StyleHeaderInfo& header = State().header;
    m_name->setText(header.stylename);
    m_author->setText(header.author);
    m_detail->setPlainText(header.detail);
    ShowMeter();
    m_tempo->setText(QString::number(header.bpm));
    // A category outside the list, or any category while the list is still empty, selects nothing.
    m_category->setCurrentIndex(header.stylesorts >= 0 && header.stylesorts < m_category->count() ? header.stylesorts
                                                                                                  : -1);
    m_list->viewport()->update();
}

void CStyleFromMidiDlg::LoadFields() {
    LoadDescription();
    FillSectionTable();
    NumberRows();
    m_list->viewport()->update();
}

void CStyleFromMidiDlg::ReadChecks() {
    State().chineseMarkers = m_chineseMarkers->isChecked();
    State().showNotes = m_showNotes->isChecked();
    State().showChordAliases = m_showChordAliases->isChecked();
    m_authorText = m_author->text();
}

// Name, author, detail and category come from the widgets, but meter and tempo are taken from the
// song. Without an open song the meter becomes 4/4 and the tempo keeps its last value.
void CStyleFromMidiDlg::SaveDescription() {
    midi::StyleHeaderInfo& header = State().header;
    header.stylename = m_name->text();
    header.author = m_author->text();
    header.detail = m_detail->toPlainText();
    TakeSongMeter();
    if (CMusicScore* song = m_services.Song().OpenSong())
        header.bpm = song->GetTempoMap().GetBpmAt(0, true);
    header.stylesorts = m_category->currentIndex();
}

// The boxes are read first because ReadSectionTable names the markers by State().chineseMarkers.
// In the other order a box just changed would not reach the names.
void CStyleFromMidiDlg::SaveFields() {
    ReadChecks();
    SaveDescription();
    ReadSectionTable();
}

// Only the first meter of the song counts; later changes of meter are ignored. A song that starts
// in 3/4 gives beatsper 3 and beats 4. No song, or an empty meter list, gives 4/4.
void CStyleFromMidiDlg::TakeSongMeter() {
    midi::StyleHeaderInfo& header = State().header;
    std::vector<std::pair<int, int>> meters;
    const CMusicScore* song = m_services.Song().OpenSong();
    if (song == nullptr || song->GetMeasureInfo().GetMeterList(meters) == 0)
        meters = {{4, 4}};
    header.beatsper = meters.front().first;
    header.beats = meters.front().second;
}

void CStyleFromMidiDlg::ShowMeter() {
    m_meter->setText(QStringLiteral("%1/%2").arg(State().header.beatsper).arg(State().header.beats));
}

void CStyleFromMidiDlg::ShowTrackInfo() {
    TakeSongMeter();
    ShowMeter();
    const midi::StyleHeaderInfo& header = State().header;
    const int category = m_category->currentIndex();
    const std::vector<QString>& categories = m_engine.Settings().StyleCategories;
    const QString categoryName =
        category >= 0 && category < static_cast<int>(categories.size()) ? categories[static_cast<std::size_t>(category)]
                                                                         : QString();
    // For a 3/4 song the name starts with "34拍_", then come the category and the title taken from
    // the header's path. It replaces whatever stood in the name field; the header gets it at the
    // next SaveDescription.
    m_name->setText(QStringLiteral("%1%2拍_").arg(header.beatsper).arg(header.beats) + categoryName +
                    GetPathTitle(header.pathname));
    QString summary;
    // Parts are numbered from 1 and settings from 0, so part 5 reads entry 4. The line break
    // before part 5 puts the first four volumes on one line and the rest on the next.
    for (int part = 1; part <= midi::kPartCount; ++part) {
        if (part == 5)
            summary += QStringLiteral("\r\n");
        summary += QStringLiteral("%1->%2,  ").arg(part).arg(m_engine.Settings().PartSettings[static_cast<std::size_t>(part - 1)].volume);
    }
    m_detail->setPlainText(summary);
    m_tempo->setText(QString::number(header.bpm));
}

// The setting command changes the song, not this window, so the meter is read back from the song
// afterwards. The field is refreshed even if the command changed nothing.
void CStyleFromMidiDlg::OnSetMeter() {
    if (m_actions.keyMeterSetting)
        m_actions.keyMeterSetting();
    TakeSongMeter();
    ShowMeter();
}

void CStyleFromMidiDlg::OnSetTempo() {
    if (m_actions.tempoSetting)
        m_actions.tempoSetting();
    // Without an open song the header keeps its tempo, and the field shows that again.
    if (CMusicScore* song = m_services.Song().OpenSong())
        State().header.bpm = song->GetTempoMap().GetBpmAt(0, true);
    m_tempo->setText(QString::number(State().header.bpm));
}

void CStyleFromMidiDlg::OnOpenStyle() {
    // The file chooser is called without a test, so it must be supplied; the frame's other actions
    // may be left empty.
    const QString path = m_actions.fileChooser().ChooseOpenFile(
        this, QString::fromStdString(m_engine.Styles().StylesFolder().string()), QString::fromLatin1(kStyleFilter));
    if (path.isEmpty())
        return;
    const platform::Reported<int> opened = m_engine.StyleFromSong().OpenStyleAsSong(path.toStdString(), State());
    // Any result other than 1 ends the command here, with the caption and fields as they were.
    if (platform::ShowBox(opened) != 1)
        return;
    m_openedName = GetPathFileName(path);
    setWindowTitle(QStringLiteral("%1 [%2]").arg(g_LangTexts().Row(kCaptionRow), m_openedName));
    // The opened style has been put into State(), so the fields are loaded from it and not saved
    // first. The base class shows the window, because Show(1) would only load the fields a second
    // time.
    LoadFields();
    CToolWindow::Show(true);
    Focus();
}

void CStyleFromMidiDlg::OnCreateTracks() {
    CSongDocument* document = m_services.Song().Document();
    if (document == nullptr)
        return;
    // Removing the old tracks and making the new ones share one edit, so they form a single undo
    // step. The frame hears of it after the commit, when the new tracks are in place.
    CSongEdit edit = document->Edit();
    m_engine.Parts().RemoveOrdinaryTracks(edit);
    m_engine.Parts().CreateAllPartTracks(edit, false);
    edit.Commit();
    if (m_actions.tracksChanged)
        m_actions.tracksChanged();
    if (m_actions.refreshScore)
        m_actions.refreshScore(0);
}

void CStyleFromMidiDlg::OnRecogniseTracks() {
    std::array<int, midi::kPartCount> tracks{};
    m_engine.Parts().MapPartTracksByName(tracks);
    // This writes a new name and summary over what the user typed in those two fields.
    ShowTrackInfo();
    if (m_actions.applyTrackSelection)
        m_actions.applyTrackSelection();
    if (m_actions.refreshScore)
        m_actions.refreshScore(0);
}

void CStyleFromMidiDlg::OnAnalyse() {
    // The naming runs whether or not the frame supplies tracksChanged, because it stands first in
    // the test. The frame is told only when the returned count is above 0.
    if (m_engine.StyleFromSong().NameTracksForStyle() > 0 && m_actions.tracksChanged)
        m_actions.tracksChanged();
    if (m_actions.refreshScore)
        m_actions.refreshScore(0);
}

void CStyleFromMidiDlg::OnExportStyle() {
    // The file holds what the window shows.
    SaveFields();
    // Rows that make no section would write an empty style: the user is told
    // so, and no file is asked for.
    if (platform::ShowBox(m_engine.StyleFromSong().CheckStyleSections(State().rows)) == 0)
        return;
    // The style's name is offered as the file name; SaveFields has just taken it from the name
    // field.
    const QString path = m_actions.fileChooser().ChooseSaveFile(
        this, QString::fromStdString(m_engine.Styles().StylesFolder().string()), State().header.stylename,
        QStringLiteral("Style Files (*.sy)"));
    if (path.isEmpty())
        return;
    const platform::Reported<int> written = m_engine.StyleFromSong().ExportStyle(path.toStdString(), State().header, State().rows);
    // A message may come with either outcome, so the box is shown first and the value alone
    // decides whether the header list is written.
    platform::ShowBox(written.box);
    // The style-header list knows the new style at once, so the configuration
    // window offers it after its refresh.
    if (written.value == 1)
        CXmlDataFile().WriteStyleHeaders(m_engine.Styles());
}

void CStyleFromMidiDlg::OnExportTemplate() {
    // The template is written from State().rows, so what was typed into the table has to be read
    // into them first.
    SaveFields();
    const QString path = ChooseStyleMouldFile(m_actions.fileChooser(), this, false);
    if (path.isEmpty())
        return;
    if (!CXmlDataFile().WriteFuncMoulds(path.toStdString(), State().rows))
        platform::CMessageBox::Show(g_LangTexts().Row(kSaveErrorRow), g_LangTexts().Row(CLangTexts::kWarningCaptionRow),
                                    platform::MsgButtons::Ok);
}

void CStyleFromMidiDlg::OnImportTemplate() {
    const QString path = ChooseStyleMouldFile(m_actions.fileChooser(), this, true);
    if (path.isEmpty())
        return;
    const platform::Reported<int> read = CXmlDataFile().ReadFuncMoulds(path.toStdString(), State().rows);
    platform::ShowBox(read.box);
    // A file that did not read leaves the rows and the list as they were.
    if (read.box)
        return;
    // The rows just read are newer than the table. Reading the table here would put the old rows
    // back, so it is only filled.
    FillSectionTable();
    NumberRows();
}

// Reading and refilling shows what the cells were understood as: a bar count that is no number
// comes back as 0, and the marker names are made again. In the preset layout the read does nothing
// and the fill brings the section columns back with the kept rows.
void CStyleFromMidiDlg::OnRefresh() {
    ReadChecks();
    // The list is the live copy: what was typed into it stays.
    ReadSectionTable();
    FillSectionTable();
    NumberRows();
}

void CStyleFromMidiDlg::OnCheckBox(int id) {
    ReadChecks();
    // The box for Chinese markers is only stored at this point; the names in the table follow when
    // it is next refilled.
    if (id == kShowNotes) {
        if (CSongDocument* document = m_services.Song().Document()) {
            CSongEdit edit = document->Edit();
            m_engine.Parts().ClassifyTracksByProgram(edit, State().showNotes);
            edit.Commit();
        }
    }
    if ((id == kShowNotes || id == kShowChordAliases) && m_actions.refreshScore)
        m_actions.refreshScore(0);
}

// ---- The section table ----

QString CStyleFromMidiDlg::MarkerNameOfRow(int row, int number) const {
    return midi::MakeSectionMarkerName(m_list->ChoiceIndex(row, kKindColumn),
                                       m_list->CellText(row, kBarsColumn).toInt(),
                                       m_list->ChoiceIndex(row, kTypeColumn), m_services.StyleMaking().chineseMarkers,
                                       number);
}

// The base supplies the fields that have no column, such as beat. Starts are shown from 1 and
// stored from 0, so a cell with 5 gives mstart 4; SetRowTexts adds the 1 again.
midi::FuncMouldInfo CStyleFromMidiDlg::ReadSectionRow(int row, int number, const midi::FuncMouldInfo& base) const {
    midi::FuncMouldInfo read = base;
    read.funcindex = m_list->ChoiceIndex(row, kKindColumn);
    read.majtype = m_list->ChoiceIndex(row, kTypeColumn);
    // An empty cell reads as 0: the row's marker goes to the song's start.
    read.mstart = m_list->CellText(row, kStartColumn).toInt() - 1;
    read.mcount = m_list->CellText(row, kBarsColumn).toInt();
    read.strinfo = m_list->CellText(row, kRemarkColumn);
    read.strmark = MarkerNameOfRow(row, number);
    return read;
}

void CStyleFromMidiDlg::ReadSectionTable() {
    // The preset layout's rows are no section rows: the rows stay as they are.
    if (m_presetLayout)
        return;
    std::vector<midi::FuncMouldInfo>& rows = State().rows;
    rows.clear();
    for (int row = 0; row < m_list->ItemCount(); ++row)
        rows.push_back(ReadSectionRow(row, 0));
    // The rows above were all named with number 0. The numbering needs the whole list, so it runs
    // once the last row is in.
    midi::RenumberMarkers(rows, State().chineseMarkers);
}

void CStyleFromMidiDlg::SetUpSectionColumns() {
    // The flag and the columns must change together, because the other methods use the flag to
    // decide what a column number means.
    m_presetLayout = false;
    m_list->RemoveAllColumns();
    for (const Column& column : kSectionColumns)
        m_list->AddColumn(g_LangTexts().Row(column.titleRow), column.width);
    m_list->SetChoiceColumn(kKindColumn, TextRows(kKindRow, kKindCount));
    // Each type cell chooses among the types of its row's kind.
    m_list->SetChoiceColumn(kTypeColumn, {});
    m_list->SetNumberColumn(kStartColumn);
    m_list->SetNumberColumn(kBarsColumn);
}

// The table is rebuilt from State().rows, and cells typed since the last read are lost, so callers
// that want them read the table first. With no rows only the headings remain. m_filling ends as
// false whatever it was before, so this must not be called in the middle of another fill.
void CStyleFromMidiDlg::FillSectionTable() {
    m_filling = true;
    SetUpSectionColumns();
    std::vector<midi::FuncMouldInfo>& rows = State().rows;
    if (!rows.empty()) {
        midi::RenumberMarkers(rows, State().chineseMarkers);
        for (const midi::FuncMouldInfo& row : rows)
            AddSectionRow(row);
    }
    m_filling = false;
    NumberRows();
    m_list->viewport()->update();
}

void CStyleFromMidiDlg::SetRowTexts(int index, const midi::FuncMouldInfo& row, bool withStart) {
    // The old value is put back at the end, so this works inside a larger fill, where the flag
    // stays set, and on its own, where it is cleared again.
    const bool filling = std::exchange(m_filling, true);
    m_list->SetChoice(index, kKindColumn, row.funcindex);
    m_list->SetCellText(index, kMarkColumn, row.strmark);
    // The choices must be in place before the choice, since they depend on the row's kind.
    m_list->SetCellChoices(index, kTypeColumn, TypeChoices(row.funcindex));
    m_list->SetChoice(index, kTypeColumn, row.majtype);
    if (withStart)
        m_list->SetCellText(index, kStartColumn, QString::number(row.mstart + 1));
    m_list->SetCellText(index, kBarsColumn, QString::number(row.mcount));
    m_list->SetCellText(index, kRemarkColumn, row.strinfo);
    // The number column is left out here; NumberRows writes and colours it.
    for (int column = kKindColumn; column < kColumnCount; ++column)
        Colour(m_list->item(index, column), Qt::white, kSectionColumns[static_cast<std::size_t>(column)].alignment);
    // Number and marker name are derived from the table, so the user cannot type into them.
    Freeze(m_list->item(index, kNumberColumn));
    Freeze(m_list->item(index, kMarkColumn));
    m_filling = filling;
}

void CStyleFromMidiDlg::AddSectionRow(const midi::FuncMouldInfo& row) {
    SetRowTexts(m_list->AppendItem(QString()), row, true);
}

void CStyleFromMidiDlg::UpdateSectionRow(int index, const midi::FuncMouldInfo& row, bool withStart) {
    if (index >= 0 && index < m_list->ItemCount())
        SetRowTexts(index, row, withStart);
}

// Numbers follow the row's place, so every insertion and deletion has to be followed by this.
// After the second of four rows is removed, the rest read 1, 2, 3.
void CStyleFromMidiDlg::NumberRows() {
    const bool filling = std::exchange(m_filling, true);
    for (int row = 0; row < m_list->ItemCount(); ++row) {
        m_list->SetCellText(row, kNumberColumn, QString::number(row + 1));
        Colour(m_list->item(row, kNumberColumn), kNumberColour, kCentre);
    }
    m_filling = filling;
}

void CStyleFromMidiDlg::InsertSectionRow() {
    ReadChecks();
    const int selected = m_list->SelectedItem();
    // The new row goes below the selected one: with row 2 selected it becomes row 3. Without a
    // selection it goes to the end.
    const int at = selected >= 0 ? selected + 1 : m_list->ItemCount();
    midi::FuncMouldInfo row;
    midi::SetSectionKind(row, midi::kSectionMainA);
    std::vector<midi::FuncMouldInfo>& rows = State().rows;
    // The table and State().rows can differ in length between reads, for instance after
    // LoadSectionsFromMarkers found no sections. The position is therefore cut to the end of the
    // rows: position 5 with 3 rows inserts at 3.
    rows.insert(rows.begin() + std::min<std::ptrdiff_t>(at, static_cast<std::ptrdiff_t>(rows.size())), row);
    const bool filling = std::exchange(m_filling, true);
    const int index = m_list->InsertItem(at, QString());
    // The start bar is the user's to type.
    SetRowTexts(index, row, false);
    m_filling = filling;
    NumberRows();
    // With the new row selected, the next insertion lands below it, so repeated insertions keep
    // their order.
    m_list->SelectItem(index);
}

// Only the table loses the row; State().rows follows at the next ReadSectionTable.
void CStyleFromMidiDlg::DeleteSectionRow() {
    const int selected = m_list->SelectedItem();
    if (selected < 0)
        return;
    m_list->removeRow(selected);
    NumberRows();
    // The row that moved up is selected, or the new last row if the last one was deleted. With the
    // table now empty the index is -1.
    m_list->SelectItem(std::min(selected, m_list->ItemCount() - 1));
}

void CStyleFromMidiDlg::DeleteAllSectionRows() {
    // Swapping with an empty vector also gives back the memory.
    std::vector<midi::FuncMouldInfo>().swap(State().rows);
    // Going from the last row up keeps the remaining indexes valid.
    for (int row = m_list->ItemCount() - 1; row >= 0; --row)
        m_list->removeRow(row);
}

void CStyleFromMidiDlg::WriteSectionMarkers() {
    SaveFields();
    const std::vector<midi::FuncMouldInfo>& rows = State().rows;
    CSongDocument* document = m_services.Song().Document();
    // Without rows the song's present markers are left alone.
    if (rows.empty() || document == nullptr)
        return;
    CMusicScore& song = document->Song();
    {
        // The markers of every track are replaced: all tracks are taken for
        // the edit, so that one undo brings them back.
        CSongEdit edit = document->Edit();
        // The old markers must go before the new ones are inserted, or the new ones would be
        // removed with them.
        RemoveMarkerEvents(edit);
        const CMeasureInfo& grid = song.GetMeasureInfo();
        for (const midi::FuncMouldInfo& row : rows) {
            // An mstart of 4 gives the tick where the fifth bar begins. A row with an empty start
            // cell has mstart -1 and lands on tick 0, as does every row when the song has no
            // measures.
            const int tick = row.mstart < 0 || grid.GetMeasureCount() == 0
                                 ? 0
                                 : MeasureBeatStepToTick(grid, row.mstart, 0, 0);
            InsertMarkerEvent(*edit.Track(0), tick, row.strmark);
        }
        edit.Commit();
    }
    FillSectionTable();
    NumberRows();
    // The song's marker list is gathered again from the events, which the edit has just replaced.
    song.GetMarkers().Collect(song);
    if (m_actions.refreshScore)
        m_actions.refreshScore(1);
}

void CStyleFromMidiDlg::LoadSectionsFromMarkers() {
    std::vector<midi::FuncMouldInfo>& rows = State().rows;
    rows.clear();
    CMusicScore* song = m_services.Song().OpenSong();
    if (song == nullptr)
        return;
    CMarkerList& markers = song->GetMarkers();
    // The list is gathered anew first, so that the sections are built from the markers the song
    // has now.
    markers.Collect(*song);
    // Without sections the list keeps its rows; they come back at the next read.
    if (markers.BuildSections(*song) == 0)
        return;
    const bool chinese = State().chineseMarkers;
    for (int section = 0; section < static_cast<int>(markers.GetSections().size()); ++section) {
        // A section without bars gives no row.
        if (markers.GetSections()[static_cast<std::size_t>(section)].barCount == 0)
            continue;
        const std::optional<midi::FuncMouldInfo> major = midi::SectionRowFromMarkerSection(markers, section, 0, chinese);
        if (!major)
            continue;
        // Each section gives two rows with the same start and length, a major one and a minor
        // copy. Three sections, one of them without bars, give at most four rows.
        midi::FuncMouldInfo minor = *major;
        minor.majtype = kMinorTriad;
        rows.push_back(*major);
        rows.push_back(minor);
    }
    midi::RenumberMarkers(rows, chinese);
    FillSectionTable();
    NumberRows();
}

void CStyleFromMidiDlg::OnSectionKindChanged(int row) {
    if (row < 0 || row >= m_list->ItemCount())
        return;
    // The row as the list shows it, with its kind's bars and the major form.
    midi::FuncMouldInfo changed = ReadSectionRow(row, 0);
    // ReadSectionRow made a name with number 0. The name shown in the table is kept instead until
    // the markers are next renumbered.
    changed.strmark = m_list->CellText(row, kMarkColumn);
    midi::SetSectionKind(changed, changed.funcindex);
    std::vector<midi::FuncMouldInfo>& rows = State().rows;
    if (row < static_cast<int>(rows.size())) {
        // The beat has no column, so it is carried over from the stored row before that row is
        // replaced.
        changed.beat = rows[static_cast<std::size_t>(row)].beat;
        rows[static_cast<std::size_t>(row)] = changed;
    }
    // The row is written back because the new kind changes its bars, its type and the list of
    // types. The start cell is left as typed.
    UpdateSectionRow(row, changed, false);
}

void CStyleFromMidiDlg::OnCompactLayout() {
    const QString caption = m_actions.frameTitle ? m_actions.frameTitle() : QString();
    if (platform::CMessageBox::Show(g_LangTexts().Row(kCompactQuestionRow), caption, platform::MsgButtons::YesNo) !=
            platform::MsgResult::Yes ||
        m_presetLayout)
        return;
    // The rows end to end from the first bar, in table order.
    ReadSectionTable();
    // The start runs along with the counts: rows of 4, 4 and 1 bars get mstart 0, 4 and 8, shown
    // as 1, 5 and 9. A negative count adds nothing, so no start falls before the one above it.
    int bar = 0;
    for (midi::FuncMouldInfo& row : State().rows) {
        row.mstart = bar;
        bar += std::max(row.mcount, 0);
    }
    FillSectionTable();
    NumberRows();
}

void CStyleFromMidiDlg::FillPresetSectionTable() {
    m_filling = true;
    // From here on ReadSectionTable leaves State().rows alone, so these rows are never stored as
    // sections. SetUpSectionColumns ends the preset layout again.
    m_presetLayout = true;
    m_list->RemoveAllColumns();
    for (const Column& column : kPresetColumns)
        m_list->AddColumn(g_LangTexts().Row(column.titleRow), column.width);
    m_list->SetChoiceColumn(kPresetNameColumn, TextRows(kPresetNameRow, kPresetCount));
    m_list->SetNumberColumn(kPresetStartColumn);
    m_list->SetNumberColumn(kPresetBarsColumn);
    for (std::size_t preset = 0; preset < kPresetRows.size(); ++preset) {
        const PresetRow& row = kPresetRows[preset];
        AddPresetSectionRow(static_cast<int>(preset), row.startBar, row.barCount, true,
                            row.outer ? kPresetOuterColour : QColor(Qt::white));
    }
    m_filling = false;
    m_list->viewport()->update();
}

void CStyleFromMidiDlg::AddPresetSectionRow(int preset, int startBar, int barCount, bool enabled,
                                            const QColor& colour) {
    UpdatePresetSectionRow(m_list->AppendItem(QString()), preset, startBar, barCount, enabled, colour);
}

// A row outside the table is ignored. The start bar is written as it is, since the preset rows
// already count from 1.
void CStyleFromMidiDlg::UpdatePresetSectionRow(int row, int preset, int startBar, int barCount, bool enabled,
                                               const QColor& colour) {
    if (row < 0 || row >= m_list->ItemCount())
        return;
    const bool filling = std::exchange(m_filling, true);
    m_list->SetCellText(row, kPresetNumberColumn, QString::number(row + 1));
    Colour(m_list->item(row, kPresetNumberColumn), kNumberColour, kCentre);
    Freeze(m_list->item(row, kPresetNumberColumn));
    m_list->SetChoice(row, kPresetNameColumn, preset);
    m_list->SetCellText(row, kPresetStartColumn, QString::number(startBar));
    m_list->SetCellText(row, kPresetBarsColumn, QString::number(barCount));
    m_list->SetCellText(row, kPresetTriadColumn, g_LangTexts().Row(kTriadRow));
    if (QTableWidgetItem* on = m_list->item(row, kPresetOnColumn)) {
        // The cell carries a check box and no text to type: the user may tick it but not edit it.
        on->setFlags((on->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
        on->setCheckState(enabled ? Qt::Checked : Qt::Unchecked);
    }
    for (int column = kPresetNameColumn; column < kPresetColumnCount; ++column)
        Colour(m_list->item(row, column), colour, kPresetColumns[static_cast<std::size_t>(column)].alignment);
    m_filling = filling;
}

void InstallStyleFromMidi(CToolWindows& windows, CShellServices& services, midi::CChordManager& engine,
                          StyleFromMidiActions actions) {
    // The maker keeps references to the services and the engine, so both must outlive it. The
    // actions are copied into the maker and from there into each window it makes.
    windows.SetMaker(ToolWindowId::kStyleFromMidi, [&services, &engine, actions](const ToolWindowTemplate& window,
                                                                                 QWidget& frame) {
        return new CStyleFromMidiDlg(window, frame, services, engine, actions);
    });
}
