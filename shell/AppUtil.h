#pragma once

#include <QString>

class CInstrumentScript;

// Small stateless helpers of the application.
class CAppUtil {
public:
    // The instrument name shown for a track: with useScript and an index inside
    // the script's list, that entry's name (a patch's trimmed of white space at
    // both ends, any other entry's as it stands); otherwise the General MIDI name
    // of the program (0 to 127) in the interface language.
    static QString GetPatchName(const CInstrumentScript& script, int index, int program, bool useScript);
    // Whether a track of the bank mode takes its instruments from the script:
    // bank mode 1 while a script is loaded. A track saved in bank mode on
    // another machine may meet no script here; it uses General MIDI then.
    static bool UsesScript(const CInstrumentScript& script, int bankMode);
};
