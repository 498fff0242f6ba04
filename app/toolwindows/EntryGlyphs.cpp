#include "app/toolwindows/EntryGlyphs.h"

#include "render/NotationPainter.h"
#include "ui/SymbolButtonST.h"

namespace entry_glyphs {

void UseGlyphFont(QWidget& window, CNotationPainter& painter) {
    const QFont& glyphs = painter.Font(CNotationPainter::kEntryGlyphFont).CreateFont();
    // The glyph button has no meta-object of its own: find it among the push buttons.
    for (QPushButton* button : window.findChildren<QPushButton*>())
        if (auto* glyphButton = dynamic_cast<CSymbolButtonST*>(button))
            glyphButton->setFont(glyphs);
}

} // namespace entry_glyphs
