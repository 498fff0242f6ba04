#include "editing/dialogs/FontSmartViewerCtrl.h"

#include "platform/gdi/ColorRef.h"
#include "platform/gdi/DcState.h"
#include "model/SymbolPainter.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace {

constexpr std::uint32_t kBackground = MakeColorRef(240, 240, 240);
constexpr std::uint32_t kSelection = MakeColorRef(175, 191, 223);

// The circled digits one to six the commands 1051 to 1056 attach.
constexpr char16_t kCircledOne = 0x2460;

} // namespace

CFontSmartViewerCtrl::CFontSmartViewerCtrl(const CSymbolsLibrary& library, CSymbolPainter& painter,
                                           CSmartViewerHost& host, CPaletteCommandTarget& commands, QWidget* parent)
    : QAbstractScrollArea(parent), m_library(library), m_painter(painter), m_host(host), m_commands(commands) {
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(1);
}

const SymbolGroup* CFontSmartViewerCtrl::ShownGroup() const {
    const auto& groups = m_library.Groups();
    if (m_groupIndex < 0 || m_groupIndex >= static_cast<int>(groups.size()))
        return nullptr;
    return &groups[static_cast<std::size_t>(m_groupIndex)];
}

int CFontSmartViewerCtrl::EntryCount() const {
    const SymbolGroup* group = ShownGroup();
    return group == nullptr ? 0 : static_cast<int>(group->entries.size());
}

int CFontSmartViewerCtrl::SetGroup(int group) {
    if (group != m_groupIndex)
        m_selectedIndex = 0;
    m_groupIndex = group;
    const SymbolGroup* shown = ShownGroup();
    return shown == nullptr ? 0 : shown->pageSymbols;
}

void CFontSmartViewerCtrl::UpdateSelectedRect() {
    const int column = m_selectedIndex % m_columns;
    const int row = m_selectedIndex / m_columns - m_scrollOffset / kCell;
    m_selectedRect = QRect(column * kCell, row * kCell, kCell, kCell);
}

void CFontSmartViewerCtrl::ApplyScrollPosition(int position) {
    QScrollBar* bar = verticalScrollBar();
    const QSignalBlocker blocker(bar);
    bar->setRange(0, std::max(0, m_rows - m_visibleRows));
    bar->setPageStep(std::max(1, m_visibleRows));
    bar->setValue(position);
    m_scrollOffset = bar->value() * kCell;
    UpdateSelectedRect();
}

void CFontSmartViewerCtrl::RecalcLayout() {
    if (m_groupIndex < 0) {
        m_columns = m_rows = 1;
        viewport()->repaint();
        return;
    }
    const QSize client = viewport()->size();
    m_columns = std::max(1, client.width() / kCell);
    m_visibleRows = client.height() / kCell;
    if (m_library.Groups().empty())
        return;
    m_rows = std::max(1, (EntryCount() + m_columns - 1) / m_columns);

    int position = verticalScrollBar()->value();
    const int row = m_selectedIndex / m_columns - 1;
    if (row < 0)
        position = 0;
    else if (row - position >= m_visibleRows - 1)
        position = row - m_visibleRows + 2;  // the selected row becomes the last one shown
    ApplyScrollPosition(position);
    viewport()->repaint();
}

void CFontSmartViewerCtrl::scrollContentsBy(int, int) {
    m_scrollOffset = verticalScrollBar()->value() * kCell;
    UpdateSelectedRect();
    viewport()->update();
}

void CFontSmartViewerCtrl::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    RecalcLayout();
}

void CFontSmartViewerCtrl::DrawCells(QPainter& painter) {
    gdi::CDcState dc(&painter);
    dc.SetBkMode(gdi::kTransparent);
    dc.FillRect(QRect(QPoint(0, 0), viewport()->size()), kBackground);
    dc.FillRect(m_selectedRect, kSelection);
    if (const SymbolGroup* group = ShownGroup()) {
        const int firstRow = m_scrollOffset / kCell;
        const int count = static_cast<int>(group->entries.size());
        for (int i = 0; i < count; ++i) {
            const int x = i % m_columns * kCell;
            const int y = (i / m_columns - firstRow) * kCell;
            CSymbolsLibrary::DrawEntry(&m_painter, dc, x, y, group->entries[static_cast<std::size_t>(i)],
                                       i == m_selectedIndex);
        }
    }
    // The offset is whole rows, so the lines stay where they are.
    dc.SelectPen(QPen(Qt::black));
    for (int i = 1; i <= m_rows; ++i)
        dc.DrawLine(0, i * kCell, m_columns * kCell, i * kCell);
    for (int i = 1; i <= m_columns; ++i)
        dc.DrawLine(i * kCell, 0, i * kCell, m_rows * kCell);
    dc.Flush();
}

void CFontSmartViewerCtrl::paintEvent(QPaintEvent* event) {
    QPixmap& surface = m_memDC.Surface(*viewport());
    {
        QPainter offscreen(&surface);
        DrawCells(offscreen);
    }
    QPainter painter(viewport());
    m_memDC.Paint(painter, event->rect());
}

void CFontSmartViewerCtrl::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    const int count = EntryCount();
    if (count == 0)
        return;
    const QPoint point = event->position().toPoint();
    const int column = std::min(std::max(0, point.x()) / kCell, m_columns - 1);
    const int row = (std::max(0, point.y()) + m_scrollOffset) / kCell;
    m_selectedIndex = std::min(row * m_columns + column, count - 1);
    UpdateSelectedRect();
    m_host.ShowEntryDescription(ShownGroup()->entries[static_cast<std::size_t>(m_selectedIndex)]);
    viewport()->update();
}

void CFontSmartViewerCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    const SymbolEntry* chosen = m_host.GetSelectedEntry();
    if (chosen == nullptr)
        return;
    // The palette may change its entry while the command runs.
    const SymbolEntry entry = *chosen;
    if (entry.type == kEntryCommand) {
        RunCommandEntry(entry);
        return;
    }
    if (entry.type != kEntryBarLine && m_host.AddAtListedNotes(entry))
        return;
    m_host.CreateToolSymbol(entry.type + 1);
}

bool CFontSmartViewerCtrl::SelectByKey(int key) {
    const SymbolGroup* group = ShownGroup();
    if (group == nullptr || group->entries.empty())
        return false;
    const auto& entries = group->entries;
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [key](const SymbolEntry& entry) { return entry.shortcutKey == key; });
    bool moved = false;
    if (found != entries.end() && found - entries.begin() != m_selectedIndex) {
        m_selectedIndex = static_cast<int>(found - entries.begin());
        moved = true;
    }
    m_selectedIndex = std::min(m_selectedIndex, static_cast<int>(entries.size()) - 1);
    UpdateSelectedRect();
    viewport()->repaint();
    m_host.ShowEntryDescription(entries[static_cast<std::size_t>(m_selectedIndex)]);
    return moved;
}

int CFontSmartViewerCtrl::RunCommandEntry(const SymbolEntry& entry) {
    const int id = entry.commandId;
    if (id == 1001)
        m_commands.SetNotesText(false, QString());
    else if (id == 1002)
        m_commands.SetNotesText(true, QStringLiteral("X"));
    else if (id == 1003)
        m_commands.RunDrumScoreDialog();
    else if (id >= 1011 && id <= 1013)
        m_commands.SetNotesHeadType(id - 1011);
    else if (id >= 1021 && id <= 1025)
        m_commands.SetClefAtCursor(id - 1021);  // 1025 removes the change: clef 4
    else if (id >= 1051 && id <= 1056)
        m_commands.SetNotesText(true, QString(QChar(static_cast<char16_t>(kCircledOne + (id - 1051)))));
    return 1;
}
