#pragma once

#include "model/SongPageRecords.h"

#include <memory>

namespace nvtest {

// Page records of a test song: whether they hide blank rows and the layout's
// row spacing.
class CTestPageRecords final : public CSongPageRecords {
public:
    explicit CTestPageRecords(bool hide, int rowSpacing = 15) : m_hide(hide), m_rowSpacing(rowSpacing) {}
    std::unique_ptr<CSongPageRecords> CloneFor(CMusicScore&) const override {
        return std::make_unique<CTestPageRecords>(m_hide, m_rowSpacing);
    }
    void CopyFrom(const CSongPageRecords&) override {}
    void OnTracksCleared() override {}
    bool HidesBlankRows() const override { return m_hide; }
    int GetRowSpacing() const override { return m_rowSpacing; }

private:
    bool m_hide;
    int m_rowSpacing;
};

} // namespace nvtest
