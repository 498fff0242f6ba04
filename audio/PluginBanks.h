#pragma once

#include "audio/FxBank.h"

#include <iosfwd>
#include <string>

class CSmpEffect;

// How a bank operation on a loaded plug-in ended. The calling window asks for
// the files and tells the user of a failure; nothing here shows a dialog.
enum class BankOutcome {
    kDone,
    // Nothing to do: no plug-in, no file chosen, an empty bank, or a chunk bank
    // for a plug-in that does not take chunks.
    kNothing,
    // No bank image could be made of the plug-in.
    kMemoryError,
    kSaveError,
    // The bank was made for another plug-in.
    kOtherId,
    // The chosen file holds no bank.
    kNotABank,
};

// The operations run on the user-interface thread while the engine is stopped or
// playing; each takes the plug-in's lock around its calls into the plug-in.

// The plug-in's state as a bank: its chunk when it keeps its state in one, else
// every program's name and parameters (values clamped to 0..1) with its current
// program put back; its unique ID and version on every header. Empty when no
// image could be made (a chunk of no bytes among them).
CFxBank MakePluginBank(CSmpEffect& plugin);

// Gives the bank to the plug-in: a chunk only to a plug-in that takes chunks;
// programs and parameters only as far as the plug-in has them, those a program
// lacks as 0. A bank of another plug-in changes nothing.
BankOutcome ApplyBank(CSmpEffect& plugin, const CFxBank& bank);

// Gives the ".fxb" file's bank to the plug-in; the file becomes the plug-in's
// bank file when the plug-in took it.
BankOutcome LoadBankFile(CSmpEffect& plugin, const std::string& path);
// Writes the plug-in's bank to an ".fxb" file, which becomes the plug-in's bank file.
BankOutcome SaveBankFile(CSmpEffect& plugin, const std::string& path);
// The song's bank record of the plug-in. When no bank can be made the record is
// written empty (length 0), so that what follows it in the song still reads.
BankOutcome SaveBankToStream(std::ostream& os, CSmpEffect& plugin);
int LoadBankFromStream(std::istream& is, CFxBank& bank);
