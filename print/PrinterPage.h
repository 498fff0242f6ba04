#pragma once

#include "platform/Rect.h"

#include <QString>

class QWidget;

namespace print {

// A page of the printer as its set-up dialog gives it: orientation, paper size
// and margins in hundredths of a millimetre, and "printer:paper" naming it.
struct PrinterPage {
    int landscape = 0;
    int width = 0;
    int height = 0;
    platform::Rect margins;
    QString description;
};

// Where the page set-up dialog takes the printer's page from.
class CPrinterPageSource {
public:
    virtual ~CPrinterPageSource() = default;
    // The printer's own set-up dialog over the page; 1 with the page filled in
    // when the user confirmed it, 0 when cancelled or no printer can be reached
    // (the page is then left as it was).
    virtual int ShowPageSetupDialog(PrinterPage& page, QWidget* parent) = 0;
};

} // namespace print
