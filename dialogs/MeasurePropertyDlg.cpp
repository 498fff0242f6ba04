/*
 * Builds a modal form over one measure, found from the tick given at opening, and writes its
 * settings to two places: the bar grid and the current track's bar record. OnInitDialog copies
 * both into m_fields and LoadControls shows them; the three combos stay outside m_fields and are
 * read directly. Every button that writes first runs SaveControls, then hands WriteMeasures a
 * range and small functions that change a copy of each record. WriteMeasures compares the copy
 * with what stands and stores it in a single song edit when it differs. OnDefault changes the
 * controls and m_fields but not the song.
 */
#include "dialogs/MeasurePropertyDlg.h"

#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/SongEdit.h"
#include "shell/SongDocument.h"
#include "texts/LangTexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstddef>
#include <stdexcept>

// The forward buttons share row 959, since each stands beside the field it copies. OK and Cancel,
// ids 1 and 2, have no entry here.
const CDialogImpl::ControlText CMeasurePropertyDlg::kControlTexts[] = {
    {kCurrentLabel, 955},   {kCountUnitLabel, 960}, {kStartGapLabel, 953}, {kEndGapLabel, 954},
    {kApplyGapsToAll, 958}, {kOffsetLabel, 956},    {kOffsetForward, 959}, {kKeyLabel, 962},
    {kMeterLabel, 963},     {kFactorLabel, 961},    {kFactorForward, 959}, {kHideMeasure, 951},
    {kHideBarLine, 952},    {kDefault, 950},        {kApply, 957},
    {kCountLabel, kCountLabelRow}, {kStemLabel, kStemLabelRow}, {kStemForward, 959},
    {kHideMeasureForward, 959}, {kHideBarLineForward, 959}};

namespace {

// The words of a track's bar record the dialog shows beside the hidden flag.
constexpr std::size_t kBarLineHiddenWord = midi::TrackBarRecord::kBarLineHiddenWord;
// Holds the stem combo's index as it stands: 0 default, 1 down, 2 up, in the order of kStemRows.
// Reordering those rows would change the meaning of records already written.
constexpr std::size_t kStemWord = 3;

// Compares just the five settings this dialog writes. A MeasureWrite that changes some other
// member alone would count as no change in WriteMeasures and be dropped, so a new setting has to
// be added here too.
bool SameSettings(const MeasureStepInfo& a, const MeasureStepInfo& b) {
    return a.keyDisplayMode == b.keyDisplayMode && a.meterDisplayMode == b.meterDisplayMode &&
           a.leftMargin == b.leftMargin && a.rightMargin == b.rightMargin && a.widthFactor == b.widthFactor;
}

// Takes in the whole array of words, not just the three shown here, so a BarWrite may set another
// word without a change to this test.
bool SameSettings(const midi::TrackBarRecord& a, const midi::TrackBarRecord& b) {
    return a.values == b.values && a.rowOffset == b.rowOffset;
}

// Refills the items in the present language and keeps the choice by index. On the first fill the
// combo is empty, so selected is -1; Qt picks item 0 when the first item is added, and the last
// line sets it back to -1. Selection reads that state as 0.
void FillCombo(QComboBox& combo, const int (&rows)[3]) {
    const int selected = combo.currentIndex();
    combo.clear();
    for (const int row : rows)
        combo.addItem(g_LangTexts().Row(row));
    combo.setCurrentIndex(selected);
}

// The combo's item; the first when none is.
int Selection(const QComboBox& combo) { return std::max(0, combo.currentIndex()); }

} // namespace

CMeasurePropertyDlg::CMeasurePropertyDlg(CSongDocument& document, int cursorTick, QWidget* parent)
    : CDialogImpl({kDialogId}, parent), m_document(document), m_grid(document.Song().GetMeasureInfo()),
      m_cursorTick(cursorTick), m_track(document.Song().GetCurrentTrack()) {
    // OnInitDialog and the write methods use the track without a null check, so this test has to
    // come before anything else is set up.
    if (document.Song().GetTrack(m_track) == nullptr)
        throw std::invalid_argument("the measure dialog needs a current track");
    BuildControls();
}

// Makes the widgets, keeps pointers to those the other methods read, and lays them out row by row;
// row++ stands on the last widget of each row.
void CMeasurePropertyDlg::BuildControls() {
    const auto label = [this](int id) { return Named(new QLabel(this), id); };
    const auto edit = [this](int id) { return Named(new QLineEdit(this), id); };
    const auto button = [this](int id, void (CMeasurePropertyDlg::*handler)()) {
        auto* control = Named(new QPushButton(this), id);
        connect(control, &QPushButton::clicked, this, handler);
        return control;
    };
    // Makes a button that copies one value over the following measures. Either function may be
    // null, which WriteMeasures takes as nothing to write on that side. The click handler captures
    // both by copy, because the parameters are gone by the time the button is pressed.
    const auto forward = [this](int id, MeasureWrite measure, BarWrite bar) {
        auto* control = Named(new QPushButton(this), id);
        connect(control, &QPushButton::clicked, this, [this, measure, bar] {
            if (SaveControls())
                ApplyForward(measure, bar);
        });
        return control;
    };

    // Qt's default Tab order follows creation, so the edits, combos and check boxes made here come
    // before the buttons made while the grid is filled.
    m_measureEdit = edit(kMeasureText);
    m_measureEdit->setReadOnly(true);
    m_countEdit = edit(kCount);
    m_startGapEdit = edit(kStartGap);
    m_endGapEdit = edit(kEndGap);
    m_offsetEdit = edit(kOffset);
    m_factorEdit = edit(kWidthFactor);
    m_keyDisplay = Named(new QComboBox(this), kKeyDisplay);
    m_meterDisplay = Named(new QComboBox(this), kMeterDisplay);
    m_stem = Named(new QComboBox(this), kStem);
    m_hideMeasureBox = Named(new QCheckBox(this), kHideMeasure);
    m_hideBarLineBox = Named(new QCheckBox(this), kHideBarLine);

    auto* grid = new QGridLayout;
    int row = 0;
    grid->addWidget(label(kCurrentLabel), row, 0);
    grid->addWidget(m_measureEdit, row++, 1, 1, 2);
    grid->addWidget(label(kCountLabel), row, 0);
    grid->addWidget(m_countEdit, row, 1);
    grid->addWidget(label(kCountUnitLabel), row++, 2);
    grid->addWidget(label(kStartGapLabel), row, 0);
    grid->addWidget(m_startGapEdit, row++, 1);
    grid->addWidget(label(kEndGapLabel), row, 0);
    grid->addWidget(m_endGapEdit, row, 1);
    grid->addWidget(button(kApplyGapsToAll, &CMeasurePropertyDlg::OnApplyGapsToAll), row++, 2);
    grid->addWidget(label(kOffsetLabel), row, 0);
    grid->addWidget(m_offsetEdit, row, 1);
    grid->addWidget(forward(kOffsetForward, nullptr,
                            [this](midi::TrackBarRecord& bar) { bar.rowOffset = m_fields.offset; }),
                    row++, 2);
    grid->addWidget(label(kKeyLabel), row, 0);
    grid->addWidget(m_keyDisplay, row++, 1);
    grid->addWidget(label(kMeterLabel), row, 0);
    grid->addWidget(m_meterDisplay, row++, 1);
    grid->addWidget(label(kFactorLabel), row, 0);
    grid->addWidget(m_factorEdit, row, 1);
    grid->addWidget(
        forward(kFactorForward, [this](MeasureStepInfo& measure) { measure.widthFactor = m_widthFactor; }, nullptr),
        row++, 2);
    grid->addWidget(label(kStemLabel), row, 0);
    grid->addWidget(m_stem, row, 1);
    // The combo is read at the click, as SaveControls does not carry the stem into m_fields.
    grid->addWidget(forward(kStemForward, nullptr,
                            [this](midi::TrackBarRecord& bar) { bar.values[kStemWord] = Selection(*m_stem); }),
                    row++, 2);
    grid->addWidget(m_hideMeasureBox, row, 0, 1, 2);
    grid->addWidget(forward(kHideMeasureForward, nullptr,
                            [this](midi::TrackBarRecord& bar) {
                                bar.values[midi::TrackBarRecord::kHiddenWord] = m_fields.hideMeasure;
                            }),
                    row++, 2);
    grid->addWidget(m_hideBarLineBox, row, 0, 1, 2);
    grid->addWidget(forward(kHideBarLineForward, nullptr,
                            [this](midi::TrackBarRecord& bar) { bar.values[kBarLineHiddenWord] = m_fields.hideBarLine; }),
                    row++, 2);

    auto* ok = Named(new QPushButton(this), 1);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* cancel = Named(new QPushButton(this), 2);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(button(kDefault, &CMeasurePropertyDlg::OnDefault));
    buttons->addWidget(Named(new QPushButton(this), kApply));
    buttons->addWidget(cancel);
    // ApplyToMeasure returns a bool, so it does not fit the void handler that the button helper
    // takes. The button must already have its id from the line above for Control to find it.
    connect(Control<QPushButton>(kApply), &QPushButton::clicked, this, [this] { ApplyToMeasure(); });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
}

// Can run again without losing the combos' choices, since FillCombo puts each index back.
void CMeasurePropertyDlg::LoadTexts() {
    LoadControlTexts(kCaptionRow, kControlTexts);
    FillCombo(*m_keyDisplay, kDisplayModeRows);
    FillCombo(*m_meterDisplay, kDisplayModeRows);
    FillCombo(*m_stem, kStemRows);
}

int CMeasurePropertyDlg::CursorMeasure() const { return m_grid.TickToMeasure(m_cursorTick); }

// Reads the grid and the track separately, because the cursor's measure may lie beyond the end of
// one of them. A part that is absent keeps the defaults from Fields, such as offset 0 and count 1.
void CMeasurePropertyDlg::OnInitDialog() {
    const int m = CursorMeasure();
    const midi::CMidiTrack& track = *m_document.Song().GetTrack(m_track);
    m_fields = Fields();
    // Measures count from 0 in the code and from 1 on screen: index 4 in a track named Piano shows
    // as "5 [Piano]".
    m_fields.measureText = QStringLiteral("%1 [%2]").arg(m + 1).arg(track.GetName());
    if (m < m_grid.GetMeasureCount()) {
        const MeasureStepInfo& measure = m_grid.GetMeasure(m);
        m_keyDisplay->setCurrentIndex(measure.keyDisplayMode);
        m_meterDisplay->setCurrentIndex(measure.meterDisplayMode);
        m_fields.startGap = measure.leftMargin;
        m_fields.endGap = measure.rightMargin;
        m_widthFactor = measure.widthFactor;
        m_fields.factorText = QString::asprintf("%.2f", static_cast<double>(measure.widthFactor));
    }
    if (m >= 0 && m < track.Settings().GetBarRecordCount()) {
        const midi::TrackBarRecord& bar = track.Settings().GetBarRecord(m);
        m_stem->setCurrentIndex(bar.values[kStemWord]);
        m_fields.hideMeasure = bar.values[midi::TrackBarRecord::kHiddenWord];
        m_fields.hideBarLine = bar.values[kBarLineHiddenWord];
        m_fields.offset = bar.rowOffset;
    }
    LoadControls();
}

// Overwrites what has been typed with m_fields, so a caller must put into m_fields whatever should
// stay. The combos are not touched; callers set them themselves.
void CMeasurePropertyDlg::LoadControls() {
    DDX_Text(*m_measureEdit, m_fields.measureText, false);
    DDX_Text(*m_factorEdit, m_fields.factorText, false);
    DDX_Int(*m_startGapEdit, m_fields.startGap, false);
    DDX_Int(*m_endGapEdit, m_fields.endGap, false);
    DDX_Int(*m_offsetEdit, m_fields.offset, false);
    DDX_Int(*m_countEdit, m_fields.count, false);
    DDX_Check(*m_hideBarLineBox, m_fields.hideBarLine, false);
    DDX_Check(*m_hideMeasureBox, m_fields.hideMeasure, false);
}

bool CMeasurePropertyDlg::SaveControls() {
    // Reads into a copy, so a refusal halfway leaves m_fields and m_widthFactor as they were after
    // the last good read.
    Fields read = m_fields;
    DDX_Text(*m_measureEdit, read.measureText, true);
    DDX_Text(*m_factorEdit, read.factorText, true);
    if (!DDX_Int(*m_startGapEdit, read.startGap, true) || !DDX_Int(*m_endGapEdit, read.endGap, true) ||
        !DDX_Int(*m_offsetEdit, read.offset, true) || !DDX_Int(*m_countEdit, read.count, true))
        return false;
    DDX_Check(*m_hideBarLineBox, read.hideBarLine, true);
    DDX_Check(*m_hideMeasureBox, read.hideMeasure, true);
    // A factor of no width, or one the measure scale window could not show, would
    // leave the layout dividing by nothing or measures out of reach.
    bool isNumber = false;
    // The C locale keeps the point as decimal sign whatever the user's locale, matching the text
    // OnInitDialog makes with "%.2f". Text such as 0.05 is a number but lies below
    // kMinWidthFactor, so it is refused.
    const double factor = QLocale::c().toDouble(read.factorText.trimmed(), &isNumber);
    if (!isNumber || factor < kMinWidthFactor || factor > kMaxWidthFactor) {
        OnDataExchangeError(*m_factorEdit, true);
        return false;
    }
    m_fields = read;
    m_widthFactor = static_cast<float>(factor);
    return true;
}

// Runs over first up to but not including end. The grid and the track's records are bounded
// separately, so an index past one of them can still be written in the other. Nothing is opened
// for writing through Content() or Track() until a copy differs from its record.
void CMeasurePropertyDlg::WriteMeasures(int first, int end, const MeasureWrite& measure, const BarWrite& bar) {
    CSongEdit edit = m_document.Edit();
    const CMusicScore& song = edit.ReadSong();
    for (int i = first; i < end; ++i) {
        if (measure && i < m_grid.GetMeasureCount()) {
            const MeasureStepInfo& before = m_grid.GetMeasure(i);
            // The function works on a copy so that there is an untouched record to compare with.
            MeasureStepInfo after = before;
            measure(after);
            if (!SameSettings(before, after))
                edit.Content().MeasureInfo().GetMeasure(i) = std::move(after);
        }
        const midi::CTrackScoreSettings& bars = song.GetTrack(m_track)->Settings();
        if (bar && i < bars.GetBarRecordCount()) {
            const midi::TrackBarRecord& before = bars.GetBarRecord(i);
            midi::TrackBarRecord after = before;
            bar(after);
            if (!SameSettings(before, after))
                edit.Track(m_track)->Settings().SetBarRecord(i, after);
        }
    }
    edit.Commit();
}

// The end is exclusive and held to bars - 1, so the track's last record stays as it is. With 20
// records, the cursor at index 16 and a count of 5, the end is min(21, 19) = 19 and indexes 16, 17
// and 18 are written. The same bound holds for the width factor, though it belongs to the grid. A
// count of 0 or less writes nothing.
void CMeasurePropertyDlg::ApplyForward(const MeasureWrite& measure, const BarWrite& bar) {
    const int m = CursorMeasure();
    const int bars = m_document.Song().GetTrack(m_track)->Settings().GetBarRecordCount();
    if (m_fields.count > 0)
        WriteMeasures(m, std::min(m + m_fields.count, bars - 1), measure, bar);
}

// The combos are read once, after the other fields have passed, and everything goes to the one
// measure m in a single edit, so one undo takes back both the grid's and the track's part.
bool CMeasurePropertyDlg::ApplyToMeasure() {
    if (!SaveControls())
        return false;
    const int m = CursorMeasure();
    const int keyDisplay = Selection(*m_keyDisplay);
    const int meterDisplay = Selection(*m_meterDisplay);
    const int stem = Selection(*m_stem);
    WriteMeasures(
        m, m + 1,
        [&](MeasureStepInfo& measure) {
            measure.keyDisplayMode = static_cast<std::int8_t>(keyDisplay);
            measure.meterDisplayMode = static_cast<std::int8_t>(meterDisplay);
            measure.leftMargin = m_fields.startGap;
            measure.rightMargin = m_fields.endGap;
            measure.widthFactor = m_widthFactor;
        },
        [&](midi::TrackBarRecord& bar) {
            bar.values[midi::TrackBarRecord::kHiddenWord] = m_fields.hideMeasure;
            bar.values[kBarLineHiddenWord] = m_fields.hideBarLine;
            bar.values[kStemWord] = stem;
            bar.rowOffset = m_fields.offset;
        });
    return true;
}

// A refused field keeps the dialog open, with nothing written.
void CMeasurePropertyDlg::accept() {
    if (ApplyToMeasure())
        CDialogImpl::accept();
}

// Every field must be readable, though just the two gaps are written. The null BarWrite leaves the
// track's records alone.
void CMeasurePropertyDlg::OnApplyGapsToAll() {
    if (!SaveControls())
        return;
    WriteMeasures(0, m_grid.GetMeasureCount(),
                  [this](MeasureStepInfo& measure) {
                      measure.leftMargin = m_fields.startGap;
                      measure.rightMargin = m_fields.endGap;
                  },
                  nullptr);
}

// The combos are reset directly and the rest by way of m_fields and LoadControls. The count and
// the width factor get no default here.
void CMeasurePropertyDlg::OnDefault() {
    m_keyDisplay->setCurrentIndex(0);
    m_meterDisplay->setCurrentIndex(0);
    m_stem->setCurrentIndex(0);
    m_fields.startGap = kDefaultStartGap;
    m_fields.endGap = kDefaultEndGap;
    m_fields.offset = 0;
    m_fields.hideMeasure = 0;
    m_fields.hideBarLine = 0;
    LoadControls();
}
