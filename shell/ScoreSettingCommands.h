#pragma once

// The logic of the Score and Setting commands that work on the page's selected
// rows and on the current track's drawing settings. The window layer runs them
// over the active window and shows what they report; the dialogs they open are
// reached through the interfaces below, which the dialogs implement.
// User-interface thread only.

class CMultiRow;
class CPageLayout;
class CSongDocument;
class QObject;
namespace midi {
class CMidiTrack;
}

// The dialog that fixes the number of bars of one line of the page layout; it
// applies its change itself.
class CBarsPerLineDialog {
public:
    virtual ~CBarsPerLineDialog() = default;
    virtual void Run(QObject* parent, CMultiRow& system) = 0;
};

// The dialog of how one track is laid out and lettered in the score.
class CTrackDrawingDialog {
public:
    virtual ~CTrackDrawingDialog() = default;
    // Runs modally for the document song's track at the index; the gap above
    // the first row is offered only for the first visible track. What the
    // dialog applies while it runs is an edit of the document each time. True
    // on OK.
    virtual bool Run(QObject* parent, CSongDocument& document, int track, bool firstVisible) = 0;
    // Writes the confirmed values into the track, which the caller has taken
    // into its edit.
    virtual void ApplyToTrack(midi::CMidiTrack& track) = 0;
};

// The dialog that lists and edits the document song's markers, opened at a
// tick; each change it makes is an edit of the document. Any failure inside it
// is raised as an exception whose text the frame shows.
class CMarkSettingDialog {
public:
    virtual ~CMarkSettingDialog() = default;
    virtual void Run(QObject* parent, CSongDocument& document, int tick) = 0;
};

// The dialogs above that exist in this build; a command whose dialog is absent
// does nothing, as when a dialog cannot be created. None is owned.
struct ScoreSettingDialogs {
    CBarsPerLineDialog* barsPerLine = nullptr;
    CTrackDrawingDialog* trackDrawing = nullptr;
    CMarkSettingDialog* marks = nullptr;
};

// Bars per line for the system that holds the current page's first selected
// row; false, and nothing run, without a selected row. An absent dialog is
// not run.
bool EditBarsPerLine(CPageLayout& pages, CBarsPerLineDialog* dialog, QObject* parent);
// The property dialog of the system that holds the first selected row; false
// without one.
bool EditSelectedSystemProperties(CPageLayout& pages, QObject* parent);
// The property dialog of the first selected row part: the numbered-notation
// part when it is selected, else the staff part; false without one.
bool EditSelectedRowProperties(CPageLayout& pages, QObject* parent);
// The current track's drawing settings; nothing when the song shows no track
// or has no current track. On OK the current track takes the values as one
// edit of the document; true then.
bool EditTrackScoreSettings(CSongDocument& document, CTrackDrawingDialog& dialog, QObject* parent);
