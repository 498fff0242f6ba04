#pragma once

#include "dialogs/CtlColored.h"

#include <QWidget>

#include <cstdint>

namespace nvtest {

// A window that hands the dialogs made over it the colour it holds, as the
// main frame hands them the one of the user's settings.
template <class Window = QWidget>
class CDialogColorOwner final : public Window, public CDialogColorSource {
public:
    explicit CDialogColorOwner(std::uint32_t colour) : colour(colour) {}
    std::uint32_t DialogColor() const override { return colour; }

    std::uint32_t colour;
};

} // namespace nvtest
