#pragma once

#include "audio/PluginBanks.h"
#include "platform/MessageBox.h"

#include <QString>

class CFileChooser;
class CSmpEffect;
class QWidget;

// The bank files of a loaded plug-in as the plug-in window offers them: the
// file asked for through the chooser, proposing the plug-in's bank file, and
// the engine's outcome told in the interface language. User-interface thread
// only.

// "Effect Bank Files (*.fxb)" and "All Files (*.*)" in the interface language.
QString BankFileFilter();

// Asks for an ".fxb" file and gives its bank to the plug-in; the file becomes the
// plug-in's bank file when the plug-in took it. Null plug-in or no file: kNothing.
BankOutcome LoadBankFileDialog(CSmpEffect* plugin, CFileChooser& chooser, QWidget* parent);
// Asks for a file name and saves the plug-in's bank there.
BankOutcome SaveBankFileDialog(CSmpEffect* plugin, CFileChooser& chooser, QWidget* parent);

// The error box that tells a failed bank operation; its text is empty for kDone
// and kNothing, which tell nothing.
platform::MessageBoxRequest BankOutcomeMessage(BankOutcome outcome);
