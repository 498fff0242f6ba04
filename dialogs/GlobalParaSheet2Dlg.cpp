/*
 * Edits the look of the page, scroll and input lines, with the refresh value and two flags, in the
 * working copy m_values. LoadControls shows the copy, ReadControls checks the fields and replaces
 * the copy, and Apply writes the copy into the settings and refreshes the play lines from them.
 * Colours take a shorter way: ChooseColour puts them into the copy at once, without waiting for
 * ReadControls. Apply does not look at the fields, so ReadControls has to succeed first for typed
 * values to count.
 */
#include "dialogs/GlobalParaSheet2Dlg.h"

#include "platform/gdi/ColorRef.h"
#include "render/NvRes.h"
#include "shell/PlayLines.h"
#include "texts/LangTexts.h"
#include "ui/ColorStatic.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <array>

namespace {

constexpr ColorRef kDefaultLineColour = 0x0080FF;

// The three lines' group titles, then the labels and buttons of the page.
constexpr int kPageLineRow = 1596;
constexpr int kScrollLineRow = 1597;
constexpr int kInputLineRow = 1598;
constexpr int kLineWidthRow = 1599;
constexpr int kColourRow = 441;
constexpr int kTransparencyRow = 1600;
constexpr int kRefreshRow = 1601;
constexpr int kRoundHeadRow = 1602;
constexpr int kFollowNotesRow = 1603;
// "恢复默认值".
constexpr int kRestoreRow = 1258;

// One line's row of controls: its width field, its swatch and its colour button.
struct LineControls {
    QLineEdit* width;
    CColorStatic* swatch;
    QPushButton* colour;
};

} // namespace

CGlobalParaSheet2Dlg::Values CGlobalParaSheet2Dlg::ValuesOf(const UserSettings& settings) {
    Values values{settings.pagePlayLine, settings.scrollPlayLine, settings.inputLine, settings.playLineRefresh,
                  settings.roundPlayLineHead, settings.playLineFollowsNotes};
    // The settings file keeps one transparency for both play lines.
    values.scrollLine.opacity = values.pageLine.opacity;
    return values;
}

CGlobalParaSheet2Dlg::Values CGlobalParaSheet2Dlg::DefaultValues() {
    // The values stand in the order ValuesOf uses: page, scroll and input line, then refresh 6,
    // round head 0 and follow notes 0. RestoreDefaults does not let that last 0 through.
    return {{kDefaultLineColour, 5, 150}, {kDefaultLineColour, 5, 150}, {kDefaultLineColour, 2, 255}, 6, 0, 0};
}

CGlobalParaSheet2Dlg::CGlobalParaSheet2Dlg(const UserSettings& settings, QWidget* parent)
    : CDialogImpl({.id = kDialogId, .child = true}, parent), m_values(ValuesOf(settings)) {
    const CLangTexts& texts = g_LangTexts();
    auto* layout = new QGridLayout(this);
    // Builds one titled group in the given row of the page, across both columns. The three
    // pointers are returned so that the caller can keep the width field and swatch as members and
    // connect the colour button.
    const auto lineGroup = [this, layout, &texts](int titleRow, int widthId, int swatchId, int buttonId, int row) {
        auto* group = new QGroupBox(texts.Row(titleRow), this);
        auto* inside = new QGridLayout(group);
        inside->addWidget(new QLabel(texts.Row(kLineWidthRow), group), 0, 0);
        LineControls controls{Named(new QLineEdit(group), widthId), Named(new CColorStatic(group), swatchId),
                              Named(new QPushButton(texts.Row(kColourRow), group), buttonId)};
        // Without this, Enter could press the colour button while it has the focus, instead of the
        // dialog's OK.
        controls.colour->setAutoDefault(false);
        controls.swatch->setMinimumSize(48, 20);
        inside->addWidget(controls.width, 0, 1);
        inside->addWidget(controls.swatch, 0, 2);
        inside->addWidget(controls.colour, 0, 3);
        layout->addWidget(group, row, 0, 1, 2);
        return controls;
    };
    const LineControls page = lineGroup(kPageLineRow, kPageWidth, kPageSwatch, kPageColour, 0);
    const LineControls scroll = lineGroup(kScrollLineRow, kScrollWidth, kScrollSwatch, kScrollColour, 1);
    const LineControls input = lineGroup(kInputLineRow, kInputWidth, kInputSwatch, kInputColour, 2);
    m_pageWidth = page.width;
    m_pageSwatch = page.swatch;
    m_scrollWidth = scroll.width;
    m_scrollSwatch = scroll.swatch;
    m_inputWidth = input.width;
    m_inputSwatch = input.swatch;

    m_transparency = Named(new QLineEdit(this), kTransparency);
    m_refresh = Named(new QLineEdit(this), kRefresh);
    layout->addWidget(Named(new QLabel(texts.Row(kTransparencyRow), this), 3594), 3, 0);
    layout->addWidget(m_transparency, 3, 1);
    layout->addWidget(Named(new QLabel(texts.Row(kRefreshRow), this), 3596), 4, 0);
    layout->addWidget(m_refresh, 4, 1);
    m_roundHead = Named(new QCheckBox(texts.Row(kRoundHeadRow), this), kRoundHead);
    layout->addWidget(m_roundHead, 5, 0, 1, 2);
    auto* restore = Named(new QPushButton(texts.Row(kRestoreRow), this), kRestore);
    restore->setAutoDefault(false);
    layout->addWidget(restore, 6, 0);
    // Never shown: it carries the play-position mode through the page.
    m_followNotes = Named(new QCheckBox(texts.Row(kFollowNotesRow), this), kFollowNotes);
    m_followNotes->hide();
    layout->setRowStretch(7, 1);

    // The lambda names the line inside m_values, not a copy of it. ReadControls and
    // RestoreDefaults assign to m_values in place, so a later click still changes the current
    // values.
    connect(page.colour, &QPushButton::clicked, this, [this] { ChooseColour(m_values.pageLine, *m_pageSwatch); });
    connect(scroll.colour, &QPushButton::clicked, this,
            [this] { ChooseColour(m_values.scrollLine, *m_scrollSwatch); });
    connect(input.colour, &QPushButton::clicked, this, [this] { ChooseColour(m_values.inputLine, *m_inputSwatch); });
    connect(restore, &QPushButton::clicked, this, [this] { RestoreDefaults(); });
    LoadControls();
}

// The last argument of the DDX calls gives the direction: false puts the value into the control,
// true reads it back in ReadControls. The one transparency field shows the page line's value,
// which the scroll line shares.
void CGlobalParaSheet2Dlg::LoadControls() {
    m_pageSwatch->SetColor(m_values.pageLine.color);
    m_scrollSwatch->SetColor(m_values.scrollLine.color);
    m_inputSwatch->SetColor(m_values.inputLine.color);
    DDX_Check(*m_followNotes, m_values.followNotes, false);
    DDX_Check(*m_roundHead, m_values.roundHead, false);
    DDX_Int(*m_scrollWidth, m_values.scrollLine.width, false);
    DDX_Int(*m_pageWidth, m_values.pageLine.width, false);
    DDX_Int(*m_inputWidth, m_values.inputLine.width, false);
    DDX_Int(*m_transparency, m_values.pageLine.opacity, false);
    DDX_Int(*m_refresh, m_values.refresh, false);
}

bool CGlobalParaSheet2Dlg::ReadControls() {
    // Reading goes into a copy, so a refusal halfway leaves m_values whole. The copy also brings
    // along what has no field to read: the colours already chosen and the input line's opacity.
    Values read = m_values;
    const std::array<std::pair<QLineEdit*, std::int32_t*>, 3> widths = {{{m_scrollWidth, &read.scrollLine.width},
                                                                         {m_pageWidth, &read.pageLine.width},
                                                                         {m_inputWidth, &read.inputLine.width}}};
    for (const auto& [edit, width] : widths) {
        if (!DDX_Int(*edit, *width, true))
            return false;
        // DDX_Int lets a negative number through, so it is refused here with the same error call;
        // a width of 0 is accepted.
        if (*width < 0) {
            OnDataExchangeError(*edit, true);
            return false;
        }
    }
    // The first field that fails ends the reading, so a bad transparency is told before the
    // refresh field is looked at.
    if (!DDX_Int(*m_transparency, read.pageLine.opacity, true) || !DDX_Int(*m_refresh, read.refresh, true))
        return false;
    DDX_Check(*m_followNotes, read.followNotes, true);
    DDX_Check(*m_roundHead, read.roundHead, true);
    // Transparency and refresh are pulled into their range rather than refused: a refresh above
    // kMaxRefresh becomes kMaxRefresh. The clamp comes before the copy to the scroll line, so both
    // lines get the limited value.
    read.pageLine.opacity = std::clamp(read.pageLine.opacity, kMinTransparency, kMaxTransparency);
    read.scrollLine.opacity = read.pageLine.opacity;
    read.refresh = std::clamp(read.refresh, CNvRes::kMinRefresh, CNvRes::kMaxRefresh);
    m_values = read;
    return true;
}

void CGlobalParaSheet2Dlg::Apply(UserSettings& settings, CNvRes& resources) const {
    settings.pagePlayLine = m_values.pageLine;
    settings.scrollPlayLine = m_values.scrollLine;
    settings.inputLine = m_values.inputLine;
    settings.playLineRefresh = m_values.refresh;
    settings.roundPlayLineHead = m_values.roundHead;
    settings.playLineFollowsNotes = m_values.followNotes;
    // This comes last because it is handed the settings and has to find the new values in them.
    RefreshPlayLines(resources, settings);
}

void CGlobalParaSheet2Dlg::RestoreDefaults() {
    // The play-position mode has no visible control, so the user could not set it again; it is
    // kept across the reset. LoadControls then overwrites whatever was typed, and the settings
    // stay as they are until Apply.
    const std::int32_t followNotes = m_values.followNotes;
    m_values = DefaultValues();
    m_values.followNotes = followNotes;
    LoadControls();
}

void CGlobalParaSheet2Dlg::ChooseColour(UserSettings::LineStyle& line, CColorStatic& swatch) {
    // Qt's colour dialog keeps its 16 custom colours for the whole run.
    const QColor chosen = QColorDialog::getColor(ColorFromColorRef(line.color), this);
    // A cancelled colour dialog answers with an invalid colour, and the line keeps the one it had.
    if (!chosen.isValid())
        return;
    line.color = ColorRefFromColor(chosen);
    swatch.SetColor(line.color);
}
