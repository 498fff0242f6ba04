#pragma once

#include "dialogs/DialogImpl.h"

#include <QString>

#include <functional>

class CMeasureInfo;
class CSongDocument;
class QCheckBox;
class QComboBox;
class QLineEdit;
struct MeasureStepInfo;
namespace midi {
struct TrackBarRecord;
}

// The layout and display settings of the measure that holds the cursor: the bar
// grid's values of it, which hold for every track (gaps, whether the key and the
// meter are drawn, the width factor), and the current track's record of that
// bar (hidden measure, hidden bar line, stem direction, row offset). Buttons copy
// one value forward over a number of measures, or the gaps to every measure.
//
// The fields are working values: OK, Apply, Apply To All and each forward
// button put what they write into the song as one edit of it (one undo step, the
// song marked modified), and only when a value differs; Default fills the fields
// only; Cancel changes nothing. Each writes after reading every field: a number
// that cannot be read, or a width factor outside the range the measure scale
// window offers, is refused with the data-exchange box, the field focused, and
// nothing is written.
class CMeasurePropertyDlg : public CDialogImpl {
public:
    static constexpr int kDialogId = 372;
    // The controls.
    enum : int {
        kHideMeasure = 2257, kHideBarLine = 2258, kStartGap = 2263, kEndGap = 2264, kMeasureText = 2266,
        kOffset = 2267, kWidthFactor = 2268, kCount = 2269, kDefault = 1001, kApply = 3097, kApplyGapsToAll = 3108,
        kKeyDisplay = 3111, kMeterDisplay = 3112, kOffsetForward = 3113, kStem = 3115, kStemForward = 3116,
        kFactorForward = 3117, kHideMeasureForward = 3118, kHideBarLineForward = 3120
    };
    // The width factors a measure may take.
    static constexpr double kMinWidthFactor = 0.06;
    static constexpr double kMaxWidthFactor = 5.33;
    // The gaps a measure starts with.
    static constexpr int kDefaultStartGap = 80;
    static constexpr int kDefaultEndGap = 50;

    // The measure at the tick of the document's current track, which must exist.
    CMeasurePropertyDlg(CSongDocument& document, int cursorTick, QWidget* parent = nullptr);

    void accept() override;

    // The fields into the cursor's measure; false when a field was refused.
    bool ApplyToMeasure();

protected:
    void LoadTexts() override;
    void OnInitDialog() override;

private:
    static constexpr int kCaptionRow = 949;
    static constexpr int kCurrentLabel = 3016;
    static constexpr int kCountLabel = 3024;
    static constexpr int kCountUnitLabel = 3019;
    static constexpr int kStartGapLabel = 3013;
    static constexpr int kEndGapLabel = 3014;
    static constexpr int kOffsetLabel = 3017;
    static constexpr int kKeyLabel = 3109;
    static constexpr int kMeterLabel = 3110;
    static constexpr int kFactorLabel = 3018;
    static constexpr int kStemLabel = 3114;
    // "向后应用:" and "五线谱符干方向:".
    static constexpr int kCountLabelRow = 1616;
    static constexpr int kStemLabelRow = 1617;
    static const ControlText kControlTexts[];
    // "Default", "Show", "Hide": the display modes 0, 1, 2 of the key and the meter.
    static constexpr int kDisplayModeRows[] = {964, 965, 966};
    // "Default", "Down", "Up": the stem directions 0, 1, 2.
    static constexpr int kStemRows[] = {964, 967, 968};

    struct Fields {
        QString measureText;
        QString factorText;
        int startGap = 0;
        int endGap = 0;
        int hideBarLine = 0;
        int hideMeasure = 0;
        int offset = 0;
        int count = 1;
    };
    // What a button writes into one measure record and into the track's bar.
    using MeasureWrite = std::function<void(MeasureStepInfo&)>;
    using BarWrite = std::function<void(midi::TrackBarRecord&)>;

    void BuildControls();
    int CursorMeasure() const;
    // The fields into the controls, or the controls into the fields with the
    // width factor read; false at the first control refused.
    void LoadControls();
    bool SaveControls();
    // The edit of the song, committed when something differs.
    void WriteMeasures(int first, int end, const MeasureWrite& measure, const BarWrite& bar);
    // Measures from the cursor's on, count of them, short of the track's last
    // bar record.
    void ApplyForward(const MeasureWrite& measure, const BarWrite& bar);
    void OnApplyGapsToAll();
    void OnDefault();

    CSongDocument& m_document;
    const CMeasureInfo& m_grid;
    const int m_cursorTick;
    const int m_track;
    Fields m_fields;
    float m_widthFactor = 1.0f;

    QComboBox* m_keyDisplay = nullptr;
    QComboBox* m_meterDisplay = nullptr;
    QComboBox* m_stem = nullptr;
    QLineEdit* m_measureEdit = nullptr;
    QLineEdit* m_factorEdit = nullptr;
    QLineEdit* m_startGapEdit = nullptr;
    QLineEdit* m_endGapEdit = nullptr;
    QLineEdit* m_offsetEdit = nullptr;
    QLineEdit* m_countEdit = nullptr;
    QCheckBox* m_hideMeasureBox = nullptr;
    QCheckBox* m_hideBarLineBox = nullptr;
};
