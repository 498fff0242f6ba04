#pragma once

#include "shell/RhythmCandidateEngine.h"

#include <QFont>

#include <cstdint>

class CNoteCodeParser;
class CNotationPainter;

namespace gdi {
class CDcState;
}

// Draws the rhythm candidates of the parser's engine in the note edit control:
// the main row with its key labels, the separator, and under it the choice
// hint or the octave-variant row of the selected candidate. Each figure is the
// candidate's code parsed into the parser's preview note. Lays the rows out
// first, so that the engine's hit test works on what was drawn last.
//
// User-interface thread only, for the length of one paint.
class CCandidateRowPainter {
public:
    struct Services {
        CNotationPainter& painter;
        CNoteCodeParser& parser;
        // The number font of note entry: labels and hint.
        const QFont& font;
    };
    // Colours (COLORREF) of the rows and the separator's ARGB.
    static const std::uint32_t kSelectedColour;
    static const std::uint32_t kDictionaryColour;
    static const std::uint32_t kGeneratedColour;
    static const std::uint32_t kVariantColour;
    static const std::uint32_t kHintColour;
    static constexpr std::uint32_t kSeparatorArgb = 0xC8E8E8ECU;
    static constexpr int kSeparatorY = 90;

    CCandidateRowPainter(const Services& services, gdi::CDcState& dc, int areaWidth);

    // The main row in the control's client area and the separator.
    void DrawCandidates();
    // The hint with its top-left at (x, y + 41).
    void DrawChoiceHint(int x, int y, int choiceMode);
    // The variant row of the selected candidate, labelled by its key labels or
    // by its numbers from 1.
    void DrawVariants();
    void DrawVariantsNumbered();

private:
    CRhythmCandidateEngine& Engine();
    int MeasureCode(const QString& code);
    // The code's figure in the colour with its top-left at (left, top).
    void DrawFigure(const QString& code, std::uint32_t colour, int left, int top);
    void DrawLabel(const QString& label, std::uint32_t colour, int x, int y);
    // How far right of its record's left edge the figure of main candidate i
    // starts, past the widest label of its kind.
    static int FigureOffset(int index, bool afterSpace);
    void DrawVariantRow(bool numbered);

    Services m_services;
    gdi::CDcState& m_dc;
    int m_areaWidth;
};
