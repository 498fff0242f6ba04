#pragma once

#include "audio/capture/Mp3Recorder.h"

#include <QString>

class CFileChooser;
class CLangTexts;
class QWidget;

// Saves a stopped capture under a name the user gives: tells of a capture
// that did not wholly reach its temporary file, asks for a name until the
// capture is saved or the user cancels, and asks before replacing a file.
// Its boxes are captioned with the main window's title; a failed save keeps
// the temporary file. User-interface thread only.
class CCaptureSavePrompt {
public:
    static constexpr const char* kMp3Filter = "Music Files (*.mp3)";
    static constexpr int kReplaceQuestionRow = 216;
    static constexpr int kSaveErrorRow = 1400;

    CCaptureSavePrompt(CMp3Recorder& recorder, CFileChooser& chooser, const CLangTexts& texts);

    // After Stop: nothing when nothing was captured, else the name asked for.
    void AfterStop(const CMp3Recorder::Stopped& stopped, QWidget* parent);
    // Asks for a name until the capture is saved or the user cancels; whether it was saved.
    bool SaveAs(QWidget* parent);

private:
    CMp3Recorder& m_recorder;
    CFileChooser& m_chooser;
    const CLangTexts& m_texts;
};
