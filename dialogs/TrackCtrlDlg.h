#pragma once

#include "dialogs/DialogImpl.h"

class QCheckBox;
class QLabel;

// What a row's clicks ask of the list that holds it (the tracks manager).
class CTrackRowOwner {
public:
    // The row's mute box, its show box, or its background was clicked.
    virtual void OnRowMuteClicked(int row) = 0;
    virtual void OnRowShowClicked(int row) = 0;
    virtual void OnRowPressed(int row) = 0;

protected:
    ~CTrackRowOwner() = default;
};

// One row of the tracks list: the track's number and name, a mute box and a show
// box, painted in a colour of its own (brighter while the track is current)
// whatever the dialog colour. The tracks manager sets the track number, the
// current flag and the states directly and puts the states into the boxes.
class CTrackCtrlDlg : public CDialogImpl {
public:
    static constexpr int kDialogId = 204;
    static constexpr int kCaptionId = 1002;
    static constexpr int kMuteId = 1019;
    static constexpr int kShowId = 1020;
    // The row's colours (COLORREF).
    static constexpr std::uint32_t kNormalColor = 0x00A67E69;
    static constexpr std::uint32_t kCurrentColor = 0x0098CACA;

    CTrackCtrlDlg(CTrackRowOwner& owner, QWidget* parent);

    // The track number in the song's track array; −1 until the manager sets it.
    int m_trackNumber = -1;
    // Check-box states 0..2.
    int m_showState = 0;
    int m_muteState = 0;

    bool IsCurrent() const { return m_current; }
    // Marks the row current or not and repaints it in its colour.
    void SetCurrent(bool current);
    // The caption from the track's name (see tracks::RowCaption).
    void SetCaption(const QString& name);
    QString Caption() const;
    // "Mute" and "Display" in the current language, and the row's colours.
    void LoadTexts() override;
    // Puts the states into the boxes, each clamped to 0..2 first.
    void PutStates();
    // Reads the boxes back into the states.
    void ReadStates();
    // The caption takes the focus, as after every click.
    void FocusCaption();

protected:
    void OnInitDialog() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // "Mute" / "静音" and "Display" / "显示".
    static constexpr int kMuteRow = 380;
    static constexpr int kShowRow = 381;

    void ApplyRowColor();
    int Row() const { return m_trackNumber - 1; }

    CTrackRowOwner& m_owner;
    bool m_current = false;
    QLabel* m_caption;
    QCheckBox* m_mute;
    QCheckBox* m_show;
};
