/*
 * Lays out the channel tables of a style as a grid of text cells, driven by constant column tables
 * that pair each title with a byte offset. Refill is the hub: it checks the data, has BuildColumns
 * empty the grid and size its columns, then has AddRows write one row per channel table. Opening,
 * resizing and the refresh button all end there. PlaceList must come before Refill, because the
 * column widths are worked out from the list width it stores.
 */
#include "dialogs/CasmEditDlg.h"

#include "accomp/CasmFile.h"
#include "dialogs/DialogLists.h"
#include "platform/TextCodec.h"
#include "platform/gdi/ColorRef.h"

#include <QHeaderView>
#include <QPushButton>
#include <QResizeEvent>
#include <QTableWidget>

#include <algorithm>
#include <array>
#include <cstring>
#include <span>

namespace {

// Where the controls stand in pixels: the list fills the client area below a
// band of 80 pixels, 10 pixels in from the sides and the bottom.
constexpr int kListLeft = 10;
// The distance from the top of the client area to the list; PlaceList uses it as the list's y.
constexpr int kListTop = 80;
// Both side margins together, 10 pixels left and 10 right.
constexpr int kListMargins = 20;
// What the list leaves of the client height: the 80 pixels above it and 10 below.
constexpr int kListBottomBand = 90;
constexpr QRect kRefreshButton{10, 24, 75, 28};
// The OK button keeps this distance from the right edge.
constexpr int kOkRightGap = 85;

// The columns grow 8% beyond their base widths, so they just fill the list as
// it opens.
constexpr double kOpeningScale = 1.08;

// White, for a section whose name is not in kSectionColours.
constexpr std::uint32_t kOtherSectionColour = 0xFFFFFF;
// The list kit's colour of the focused cell.
constexpr std::uint32_t kFocusCellColour = 0xD77800;

// The sections in the order of the rows, by their place in the data.
constexpr std::array<int, midi::kStandardSectionCount> kRowOrder = {0, 1, 2, 3, 7, 8, 9, 10, 11, 4, 5, 6, 12, 13, 14};

// The colour is a COLORREF, so red is the lowest byte: 0x71B8FF is red FF, green B8, blue 71, an
// orange.
struct SectionColour {
    const char* name;
    std::uint32_t colour;
};
constexpr std::array<SectionColour, midi::kStandardSectionCount> kSectionColours = {{
    {"Main A", 0x71B8FF},
    {"Main B", 0x59DAFF},
    {"Main C", 0xFFC8FF},
    {"Main D", 0x9C630E},
    {"Fill In AA", 0xFF96FF},
    {"Fill In BB", 0x6CB6FF},
    {"Fill In CC", 0xCA9393},
    {"Fill In DD", 0x9BCDCD},
    {"Fill In BA", 0xB7C6E1},
    {"Intro A", 0x9B9BFF},
    {"Intro B", 0xFF9B9B},
    {"Intro C", 0xCD9BCD},
    {"Ending A", 0x9BD7CD},
    {"Ending B", 0xFFCD9B},
    {"Ending C", 0xBBBBFF},
}};

// The name must match exactly, case and spaces included.
QColor SectionColourOf(const QString& name) {
    const auto found = std::find_if(kSectionColours.begin(), kSectionColours.end(),
                                    [&name](const SectionColour& c) { return name == QLatin1String(c.name); });
    return ColorFromColorRef(found != kSectionColours.end() ? found->colour : kOtherSectionColour);
}

// Where a channel table keeps the fields the list shows.
constexpr std::size_t kNameSize = 8;
// Byte offsets into an entry. The name fills bytes 1 to 8, the read-only flag bytes 12 to 15, and
// each of the three ranges is a block of six bytes, so 27, 33 and 39 lead up to 45.
enum TableField : int {
    kSource = 0,
    kName = 1,
    kDestination = 9,
    kReadOnly = 12,
    kNoteMute = 16,
    kAutoStart = 18,
    kChordMute = 19,
    kChordRoot = 23,
    kChordType = 24,
    kLowLimit = 25,
    kHighLimit = 26,
    kLowRange = 27,
    kMiddleRange = 33,
    kHighRange = 39,
    kBackVoice = 45,
};

// A column after "Ch": its title, its base width, and the byte it shows;
// two columns are no single byte.
constexpr int kReadOnlyColumn = -1;
// The special values are negative so that they can't be taken for a byte offset, which starts at
// 0.
constexpr int kCnttColumn = -2;
struct Column {
    const char* title;
    int width;
    int field;
};

// AddRows fills these five by position and does not read their field; a change of order here needs
// the same change there.
constexpr std::array<Column, 5> kLeadingColumns = {{
    {"Index", 50, 0},
    {"Section", 100, 0},
    {"Tr", 50, 0},
    {"Name", 100, 0},
    {"Ch", 50, 0},
}};

// This kind shows a single range, read from the block at kLowRange.
constexpr std::array<Column, 13> kFirstKindColumns = {{
    {"C.R", 50, kChordRoot},
    {"C.T", 50, kChordType},
    {"NTR", 50, kLowRange},
    {"NTT", 50, kLowRange + 1},
    {"H.K", 50, kLowRange + 2},
    {"L.L", 50, kLowRange + 3},
    {"H.L", 50, kLowRange + 4},
    {"RTR", 50, kLowRange + 5},
    {"NMute", 55, kNoteMute},
    {"CMute", 50, kChordMute},
    {"AStart", 50, kAutoStart},
    {"Cntt", 50, kCnttColumn},
    {"ReadOnly", 64, kReadOnlyColumn},
}};

// Here the low, middle and high ranges each get six columns; the title's last letter tells which.
constexpr std::array<Column, 32> kSecondKindColumns = {{
    {"C.R", 50, kChordRoot},
    {"C.T", 50, kChordType},
    {"LML", 50, kLowLimit},
    {"MHL", 50, kHighLimit},
    {"24.NTRl", 50, kLowRange},
    {"25.NTTl", 50, kLowRange + 1},
    {"26.H.Kl", 50, kLowRange + 2},
    {"27.L.Ll", 50, kLowRange + 3},
    {"28.H.Ll", 50, kLowRange + 4},
    {"29.RTRl", 50, kLowRange + 5},
    {"24.NTRm", 50, kMiddleRange},
    {"25.NTTm", 50, kMiddleRange + 1},
    {"26.H.Km", 50, kMiddleRange + 2},
    {"27.L.Lm", 50, kMiddleRange + 3},
    {"28.H.Lm", 50, kMiddleRange + 4},
    {"29.RTRm", 50, kMiddleRange + 5},
    {"24.NTRh", 50, kHighRange},
    {"25.NTTh", 50, kHighRange + 1},
    {"26.H.Kh", 50, kHighRange + 2},
    {"27.L.Lh", 50, kHighRange + 3},
    {"28.H.Lh", 50, kHighRange + 4},
    {"29.RTRh", 50, kHighRange + 5},
    {"NMute", 55, kNoteMute},
    {"CMute", 50, kChordMute},
    {"AStart", 50, kAutoStart},
    {"ReadOnly", 64, kReadOnlyColumn},
    {"BkVoi", 50, kBackVoice},
    {"DrmLk1", 50, kBackVoice + 1},
    {"Zero", 50, kBackVoice + 2},
    {"DrmLk2", 50, kBackVoice + 3},
    {"Inst", 50, kBackVoice + 4},
    {"Vol", 50, kBackVoice + 5},
}};

// The span points at a constant array that lives as long as the program, so callers may keep it.
std::span<const Column> KindColumns(bool secondKind) {
    if (secondKind)
        return kSecondKindColumns;
    return kFirstKindColumns;
}

// The read-only flag is a little-endian int in the table.
std::int32_t ReadOnlyFlag(const midi::CasmChannelEntry& entry) {
    // Built from the highest byte down: 01 00 00 00 gives 1, and FF FF FF FF gives -1 after the
    // cast. The sum is unsigned so that the shifts never touch a sign bit.
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | entry.bytes[static_cast<std::size_t>(kReadOnly + i)];
    return static_cast<std::int32_t>(value);
}

QString ChannelName(const midi::CasmChannelEntry& entry) {
    const char* name = reinterpret_cast<const char*>(entry.bytes.data() + kName);
    // A name of the full eight characters has no terminating zero; the bounded length keeps the
    // read from running on into the destination byte.
    return platform::FromAnsi(std::string_view(name, strnlen(name, kNameSize)), platform::kDefaultAnsiCodePage);
}

// The value of the section's first transposition override of the channel;
// empty when it has none.
QString OverrideOf(const midi::CasmSection& section, int channel) {
    const auto found = std::find_if(section.overrides.begin(), section.overrides.end(),
                                    [channel](const midi::CasmOverride& o) { return o.channel == channel; });
    return found != section.overrides.end() ? QString::number(found->value) : QString();
}

// Gives the text for one column of a table's row. The special columns are handled first, since
// their negative field must not reach the array index in the default case.
QString CellText(const Column& column, const midi::CasmSection& section, const midi::CasmChannelEntry& entry) {
    switch (column.field) {
    case kReadOnlyColumn:
        return QString::number(ReadOnlyFlag(entry));
    case kCnttColumn:
        // Overrides are matched by the source channel as stored, 0-based, not by the number shown
        // in the "Tr" column.
        return OverrideOf(section, entry.bytes[kSource]);
    default:
        return QString::number(entry.bytes[static_cast<std::size_t>(column.field)]);
    }
}

// The cell has no owner until setItem hands it to the table, which then deletes it.
QTableWidgetItem* MakeCell(const QString& text, const QColor& background) {
    auto* cell = new QTableWidgetItem(text);
    cell->setTextAlignment(Qt::AlignCenter);
    cell->setBackground(background);
    // Set explicitly, since the backgrounds are fixed colours and the palette's text colour could
    // be a light one.
    cell->setForeground(Qt::black);
    return cell;
}

} // namespace

// Makes the controls but adds no rows; OnInitDialog does the first fill, once the opening size is
// known.
CCasmEditDlg::CCasmEditDlg(const midi::CasmStyleData& styleData, QWidget* parent)
    : CDialogImpl(kTemplate, parent), m_data(styleData), m_list(Named(new QTableWidget(this), kListId)) {
    setWindowTitle(QStringLiteral("Dialog"));
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->verticalHeader()->hide();
    // The selected cell is painted with the highlight role, so changing it on the list's own
    // palette leaves other widgets alone.
    QPalette palette = m_list->palette();
    palette.setColor(QPalette::Highlight, ColorFromColorRef(kFocusCellColour));
    m_list->setPalette(palette);

    auto* refresh = Named(new QPushButton(QStringLiteral("刷新"), this), kRefreshId);
    refresh->setGeometry(kRefreshButton);
    auto* ok = Named(new QPushButton(QStringLiteral("确定"), this), kOk);
    ok->setDefault(true);
    connect(refresh, &QPushButton::clicked, this, &CCasmEditDlg::Refill);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    // OK borrows the refresh button's size and y here; OnInitDialog then changes its x alone.
    ok->setGeometry(kRefreshButton);
    resize(DialogUnitsToPixels(kTemplateWidth, kTemplateHeight, fontMetrics()));
}

void CCasmEditDlg::OnInitDialog() {
    // The size the dialog opens at, remembered or the template's: the list and
    // the OK button follow it once; later resizes move only the list.
    PlaceList(size());
    QPushButton* ok = Control<QPushButton>(kOk);
    ok->move(width() - kOkRightGap, ok->y());
    // Must follow PlaceList, which sets m_listWidth. This width is the divisor of the column
    // scale, so it is kept at 1 or more.
    m_initialListWidth = std::max(1, m_listWidth);
    Refill();
}

// Column widths are set while the columns are built, so a new list width takes effect through a
// full refill.
void CCasmEditDlg::resizeEvent(QResizeEvent* event) {
    CDialogImpl::resizeEvent(event);
    PlaceList(event->size());
    Refill();
}

void CCasmEditDlg::PlaceList(QSize client) {
    // A client area of 800 x 500 gives a list of 780 x 410.
    m_list->setGeometry(kListLeft, kListTop, client.width() - kListMargins, client.height() - kListBottomBand);
    m_listWidth = client.width() - kListMargins;
}

void CCasmEditDlg::Refill() {
    // Both checks come before anything is cleared, so a refused refill leaves the rows and the
    // caption as they were.
    if (m_data.header.pathname.isEmpty())
        return;
    const bool secondKind = m_data.formatTag == QLatin1String("SFF2");
    if (!secondKind && m_data.formatTag != QLatin1String("SFF1"))
        return;
    // The columns must exist before the rows: AddRows sets items by column index and appends to
    // the emptied table.
    BuildColumns(secondKind);
    setWindowTitle(m_data.formatTag + QStringLiteral(": -> ") + m_data.header.pathname);
    AddRows(secondKind);
}

void CCasmEditDlg::BuildColumns(bool secondKind) {
    // clear() drops the items and headers but keeps the table's dimensions, so the rows are
    // removed separately.
    m_list->clear();
    m_list->setRowCount(0);
    const std::span<const Column> own = KindColumns(secondKind);
    m_list->setColumnCount(static_cast<int>(kLeadingColumns.size() + own.size()));
    // At the opening width the scale is 1.08, so a base width of 64 becomes 69 (69.12 cut down);
    // with the list twice as wide it becomes 138.
    const double scale = m_listWidth * kOpeningScale / m_initialListWidth;
    int index = 0;
    // The index is captured by reference, so the second for_each goes on where the first stopped,
    // at column 5.
    const auto add = [this, scale, &index](const Column& column) {
        m_list->setHorizontalHeaderItem(index, new QTableWidgetItem(QLatin1String(column.title)));
        m_list->setColumnWidth(index, static_cast<int>(column.width * scale));
        ++index;
    };
    std::for_each(kLeadingColumns.begin(), kLeadingColumns.end(), add);
    std::for_each(own.begin(), own.end(), add);
}

void CCasmEditDlg::AddRows(bool secondKind) {
    const std::span<const Column> own = KindColumns(secondKind);
    // The data keep the intros at 4 to 6, ahead of the fills at 7 to 11; going through kRowOrder
    // puts the fills first. A section without entries adds no row.
    for (const int at : kRowOrder) {
        const midi::CasmSection& section = m_data.sections[static_cast<std::size_t>(at)];
        const QColor colour = SectionColourOf(section.name);
        for (std::size_t k = 0; k < section.entries.size(); ++k) {
            const midi::CasmChannelEntry& entry = section.entries[k];
            const int row = m_list->rowCount();
            m_list->insertRow(row);
            // The index starts again at 1 in each section, and its cell has the number column's
            // background instead of the section's colour.
            m_list->setItem(row, 0, MakeCell(QString::number(k + 1), kNumberColumnBackground));
            m_list->setItem(row, 1, MakeCell(section.name, colour));
            // Channels are stored from 0 and shown from 1: a source byte of 9 reads 10.
            m_list->setItem(row, 2, MakeCell(QString::number(entry.bytes[kSource] + 1), colour));
            m_list->setItem(row, 3, MakeCell(ChannelName(entry), colour));
            m_list->setItem(row, 4, MakeCell(QString::number(entry.bytes[kDestination] + 1), colour));
            // The kind's own columns follow the leading five, in the same order in which
            // BuildColumns made their headers.
            int column = static_cast<int>(kLeadingColumns.size());
            for (const Column& c : own)
                m_list->setItem(row, column++, MakeCell(CellText(c, section, entry), colour));
        }
    }
}
