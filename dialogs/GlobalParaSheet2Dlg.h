#pragma once

#include "dialogs/DialogImpl.h"
#include "shell/UserSettings.h"

class CColorStatic;
class CNvRes;
class QCheckBox;
class QLineEdit;

// The page of the lines the score views draw while playing and during note
// input: colour and width of the page view's play line, the scroll view's play
// line and the input line, one transparency for both play lines, how often the
// page view moves its line and whether the play line has a round head. It
// edits a working copy of the settings; Apply writes it, the restore button
// fills it with the defaults. A field that is no number, or a negative width,
// is refused with its box. User-interface thread only.
class CGlobalParaSheet2Dlg : public CDialogImpl {
public:
    static constexpr int kDialogId = 461;
    enum : int {
        kPageColour = 1001, kInputColour = 1002, kRestore = 1003, kFollowNotes = 2254, kRoundHead = 2255,
        kScrollColour = 3583, kScrollSwatch = 3584, kPageSwatch = 3585, kScrollWidth = 3586, kPageWidth = 3587,
        kInputSwatch = 3590, kInputWidth = 3591, kTransparency = 3593, kRefresh = 3595
    };
    static constexpr int kMinTransparency = 30;
    static constexpr int kMaxTransparency = 255;

    // What the page edits: the lines' settings with the two flags.
    struct Values {
        UserSettings::LineStyle pageLine;
        UserSettings::LineStyle scrollLine;
        UserSettings::LineStyle inputLine;
        std::int32_t refresh = 6;
        std::int32_t roundHead = 0;
        std::int32_t followNotes = 0;

        friend bool operator==(const Values&, const Values&) = default;
    };
    // The settings' values; the restore button's.
    static Values ValuesOf(const UserSettings& settings);
    static Values DefaultValues();

    CGlobalParaSheet2Dlg(const UserSettings& settings, QWidget* parent);

    // Reads the fields into the working copy, the transparency held to 30..255
    // and the refresh interval to the drawing resources' range. False, with the
    // box of the first field refused and the copy unchanged, when a field is no
    // number or a width is negative.
    bool ReadControls();
    // Writes the working copy into the settings and makes the play-line pens
    // again from it. Call after ReadControls.
    void Apply(UserSettings& settings, CNvRes& resources) const;
    // The working copy becomes the defaults; nothing is written.
    void RestoreDefaults();

    const Values& Working() const { return m_values; }

private:
    void LoadControls();
    void ChooseColour(UserSettings::LineStyle& line, CColorStatic& swatch);

    Values m_values;
    CColorStatic* m_pageSwatch;
    CColorStatic* m_scrollSwatch;
    CColorStatic* m_inputSwatch;
    QLineEdit* m_pageWidth;
    QLineEdit* m_scrollWidth;
    QLineEdit* m_inputWidth;
    QLineEdit* m_transparency;
    QLineEdit* m_refresh;
    QCheckBox* m_roundHead;
    QCheckBox* m_followNotes;
};
