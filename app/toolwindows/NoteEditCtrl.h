#pragma once

#include <QFont>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <functional>

class CNoteCodeParser;
class CNotationPainter;

namespace gdi {
class CDcState;
}

// The panel under the typed code in the computer-keyboard input window: the
// rhythm candidates of its code with their key labels, the separator and the
// choice hint or the variant row under it. A press selects the candidate
// under the mouse, a double click commits it. With the parser's combination
// off it shows the typing hints of the code and the input mode instead.
//
// The candidates are generated when the code changes, or the dictionary does
// (RefreshCandidates), not on every paint. User-interface thread only.
class CNoteEditCtrl : public QWidget {
public:
    struct Services {
        CNotationPainter& painter;
        CNoteCodeParser& parser;
        // The number font of note entry.
        const QFont& numberFont;
        // The keyboard window's choice mode: 0 a click inserts, else a double click.
        std::function<int()> choiceMode;
        // After every press, whether or not it hit a candidate.
        std::function<void(QPoint)> pressed;
        // The selected candidate's code followed by "\r\n", on a double click.
        std::function<void(const QString&)> commit;
        // The note-input duration index, 0 (thirty-second) to 6 (whole).
        std::function<int()> inputDuration;
    };
    explicit CNoteEditCtrl(Services services, QWidget* parent = nullptr);

    static constexpr int kHeightWithHints = 149;
    static constexpr int kHeightWithoutHints = 100;
    // The box of the input duration and the preview, without the combination.
    static constexpr QRect kDurationBox{8, 6, 120, 60};
    // Where the preview note starts in it.
    static constexpr QPoint kPreviewAt{48, 14};
    int GetHeight() const { return m_showHints ? kHeightWithHints : kHeightWithoutHints; }
    int GetWidth() const { return width(); }
    int GetShowHints() const { return m_showHints; }
    void SetShowHints(int show);
    // Kept for the keyboard window; the content does not use it.
    void SetColor(std::uint32_t colour);
    std::uint32_t Color() const { return m_colour; }

    // The code (or, after Space, its last group) to offer candidates for.
    void SetCode(const QString& code);
    const QString& Code() const { return m_code; }
    // The dictionary changed: the candidates (or the typing hints) are made afresh.
    void RefreshCandidates();
    const QStringList& HintLines() const { return m_hintLines; }

    // The content on the surface, as a paint draws it.
    void Paint(gdi::CDcState& dc);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // The four typing hints from (x, y) down and whether a block chord is open.
    void DrawHintLines(gdi::CDcState& dc, int x, int y);
    // The input duration's glyph and number, with the preview of the code beside them.
    void DrawDurationBox(gdi::CDcState& dc);

    Services m_services;
    QFont m_hintFont{QStringLiteral("宋体")};
    QFont m_scoreFont{QStringLiteral("Notavera CHWJP4C")};
    QString m_code;
    QStringList m_hintLines{QString(), QString(), QString(), QString()};
    std::uint32_t m_colour;
    int m_showHints = 1;
};
