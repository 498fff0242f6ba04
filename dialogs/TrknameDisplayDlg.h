#pragma once

#include "dialogs/DialogImpl.h"
#include "layout/TrackName.h"

class CFontNameCtrl;
class CMusicScore;
class CSongDocument;
class QCheckBox;
class QLineEdit;

// How the page view shows the track names at the staves: shown or not, moved by
// signed X and Y offsets, in a font. The dialog works on copies of the song's
// settings; only OK writes them into the song, and marks the song modified when
// a value changed. An offset that cannot be read is refused: the data-exchange
// box names it, it keeps the focus and the dialog stays open.
class CTrknameDisplayDlg : public CDialogImpl {
public:
    static constexpr int kDialogId = 385;
    static constexpr int kShowId = 2254;
    static constexpr int kFontId = 3135;
    static constexpr int kSampleId = 3138;
    static constexpr int kOffsetXId = 2263;
    static constexpr int kOffsetYId = 2264;
    static constexpr int kDefaultId = 3139;

    // OK changes the document song's track-name settings as one edit of it.
    explicit CTrknameDisplayDlg(CSongDocument& document, QWidget* parent = nullptr);

    // The font sample made in place of its placeholder; null before the dialog
    // initialised.
    CFontNameCtrl* FontSample() const { return m_sample; }

    void accept() override;

protected:
    void LoadTexts() override;
    void OnInitDialog() override;

private:
    static constexpr int kCaptionRow = 1013;
    static constexpr int kLabelXId = 3136;
    static constexpr int kLabelYId = 3137;
    // The controls with a text of the table, and their rows.
    static const ControlText kControlTexts[];

    // The working copies into the controls.
    void LoadControls();
    void OnFont();
    void OnDefault();
    // Whether the working copies differ from the song's settings.
    bool DiffersFromSong() const;

    CSongDocument& m_document;
    CMusicScore& m_song;
    CTrackName m_working;
    CFontNameCtrl* m_sample = nullptr;
    QCheckBox* m_show;
    QLineEdit* m_offsetX;
    QLineEdit* m_offsetY;
};
