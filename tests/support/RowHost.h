#pragma once

// The program around the page rows as a test sets it: a row host that notes
// what the rows hand to it, a system, a line table and page records.

#include "symbols/JpuRow.h"
#include "symbols/ScoreRowHost.h"
#include "symbols/StaffRow.h"
#include "tests/support/TestPageRecords.h"

#include "model/NotationLayout.h"

#include <memory>
#include <string>
#include <vector>

namespace nvtest {

using Log = std::vector<std::string>;

// The program around the rows, as a test sets it, noting what the rows hand to
// it; the rows show the song of the scene given.
class CTestRowHost final : public CScoreRowHost {
public:
    explicit CTestRowHost(const CSymbolScene& scene) : m_scene(scene) {}
    CTestRowHost(const CTestRowHost&) = delete;
    CTestRowHost& operator=(const CTestRowHost&) = delete;

    const CSymbolScene& GetScene() const override { return m_scene; }
    const CDrawnNotes& GetDrawnNotes() const override { return drawn; }
    float GetPageZoom() const override { return zoom; }
    platform::Rect GetPageRect() const override { return page; }
    bool IsPlaying() const override { return playing; }
    bool IsFreePagePlacement() const override { return freePlacement; }
    const NotationLayout& GetNotationLayout() const override { return layout; }
    void SetLastMeasureToDraw(int measure) override { lastMeasure = measure; }
    void DrawRowRuler(gdi::CDcState&, int top, const CPageRowAccess& row) override {
        log.push_back("ruler " + std::to_string(top) +
                      (dynamic_cast<const void*>(&row) == rowSeen ? " of the row" : ""));
    }
    void DrawKeyMark(gdi::CDcState&, int x, int y, int key, int height, std::uint32_t colour) override {
        log.push_back("key " + std::to_string(key) + " at " + Point(x, y) + " size " + std::to_string(height) +
                      Colour(colour));
    }
    void DrawTimeSignature(gdi::CDcState&, int x, int y, int numerator, int denominator, int height,
                           std::uint32_t colour) override {
        log.push_back("meter " + std::to_string(numerator) + "/" + std::to_string(denominator) + " at " + Point(x, y) +
                      " size " + std::to_string(height) + Colour(colour));
    }
    void DrawNumberedBars(gdi::CDcState&, CJpuRow& row) override {
        log.push_back(static_cast<const void*>(&row) == rowSeen ? "bars of the row" : "bars");
    }
    void DrawStaffBars(gdi::CDcState&, CStaffRow& row) override {
        log.push_back(static_cast<const void*>(&row) == rowSeen ? "staff bars of the row" : "staff bars");
    }
    void DrawStaffStart(gdi::CDcState&, int x, int y, int clef, int measure, const midi::CMidiTrack&) override {
        log.push_back("staff start clef " + std::to_string(clef) + " bar " + std::to_string(measure) + " at " +
                      Point(x, y));
    }
    void DrawStaffTimeSignature(gdi::CDcState&, int x, int y, int numerator, int denominator, int size,
                                std::uint32_t colour) override {
        log.push_back("staff meter " + std::to_string(numerator) + "/" + std::to_string(denominator) + " at " +
                      Point(x, y) + " size " + std::to_string(size) + Colour(colour));
    }
    RowPositionLines GetPositionLines() override { return lines; }
    int EditRowProperties(CRgnSelCtrl& row, QObject*) override {
        log.push_back(static_cast<const void*>(&row) == rowSeen ? "dialog of the row" : "dialog");
        return dialogResult;
    }

    float zoom = 1.0f;
    platform::Rect page{0, 0, 800, 1100};
    bool playing = false;
    bool freePlacement = false;
    NotationLayout layout;
    int lastMeasure = -1;
    int dialogResult = 0;
    std::uint32_t noteColour = 0;
    const void* rowSeen = nullptr;
    RowPositionLines lines;
    // Where the page view drew the notes, as the test sets it.
    CDrawnNotes drawn;
    Log log;

private:
    static std::string Point(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
    std::string Colour(std::uint32_t colour) const { return colour == noteColour ? " in the note colour" : ""; }

    const CSymbolScene& m_scene;
};

// A system from x 100 to 700 whose bars start 40 pixels in, with room for the
// key and the time signature.
class CTestSystem final : public CRowSystem {
public:
    int GetLeft() const override { return 100; }
    int GetRight() const override { return 700; }
    int GetFirstBar() const override { return firstBar; }
    int GetLeadInWidth() const override { return 40; }
    int GetFirstRowLeadIn() const override { return 0; }
    float GetLayoutWidth() const override { return 600.0f; }
    int GetKeyWidth() const override { return keyWidth; }
    int GetMeterWidth() const override { return meterWidth; }
    void SetKeyWidth(int width) override { keyWidth = width; }
    int GetTop() const override { return 150; }
    int GetBottom() const override { return 450; }

    int firstBar = 0;
    int keyWidth = 36;
    int meterWidth = 30;
};

// Lines of two bars each.
class CTestLines final : public CLayoutLines {
public:
    int GetLineCount() const override { return 2; }
    int GetLineFirstBar(int line) const override { return 2 * line; }
    int GetLineBarCount(int) const override { return 2; }
};

} // namespace nvtest
