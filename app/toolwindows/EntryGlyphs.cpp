#include "app/toolwindows/EntryGlyphs.h"

#include "render/NotationPainter.h"
#include "ui/SymbolButtonST.h"

namespace entry_glyphs {

void UseGlyphFont(QWidget& window) {
    const QFont& glyphs = g_NotationPainter().Font(CNotationPainter::kEntryGlyphFont).CreateFont();
    for (CSymbolButtonST* button : window.findChildren<CSymbolButtonST*>())
        button->setFont(glyphs);
}

} // namespace entry_glyphs
