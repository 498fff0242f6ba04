#pragma once

#include "layout/PagesUndo.h"
#include "symbols/RgnSelCtrl.h"

#include <vector>

// The page layout of the open song. So far it keeps the line table, the runs
// of bars that the rows of each line show; breaking the song into lines,
// systems and pages fills it. User-interface thread only.
class CPagesManager final : public CLayoutLines {
public:
    int GetLineCount() const override { return static_cast<int>(m_lines.size()); }
    // Raise std::out_of_range for a line outside the table.
    int GetLineFirstBar(int line) const override { return Line(line).nFirstBar; }
    int GetLineBarCount(int line) const override { return Line(line).nBarCount; }

    const std::vector<LineEntry>& GetLines() const { return m_lines; }
    void SetLines(std::vector<LineEntry> lines) { m_lines = std::move(lines); }

private:
    const LineEntry& Line(int line) const { return m_lines.at(static_cast<std::size_t>(line)); }

    std::vector<LineEntry> m_lines;
};
