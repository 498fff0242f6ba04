#pragma once

#include "dialogs/DialogImpl.h"

#include <array>

// The score type dialog: which notations the score rows show, one of four
// radio buttons. One of them is always checked: a type it cannot show opens as
// the default type. OK keeps the checked one as the chosen type; applying it is
// the caller's.
class CScoreTypeDlg : public CDialogImpl {
public:
    static constexpr int kDialogId = 414;
    // The radio buttons of types 0 (numbered notation) to 3 (staff with
    // numbered notation), in type order.
    static constexpr std::array<int, 4> kTypeIds = {3342, 3343, 3344, 3345};
    static constexpr int kDefaultType = 3;

    explicit CScoreTypeDlg(int type, QWidget* parent = nullptr);

    int ChosenType() const { return m_type; }

    void accept() override;

protected:
    void LoadTexts() override;
    void OnInitDialog() override;

private:
    static constexpr int kCaptionRow = 1144;
    static const ControlText kControlTexts[];

    int m_type;
    std::array<QAbstractButton*, 4> m_types{};
};
