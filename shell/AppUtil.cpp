/*
 * Chooses between an instrument script's own names and the General MIDI names; the index is tested
 * against the list before it is read, so -1 falls back to the program's name.
 */
#include "accomp/AppUtil.h"

#include "shell/InstrumentScript.h"
#include "texts/LangTexts.h"

QString CAppUtil::GetPatchName(const CInstrumentScript& script, int index, int program, bool useScript) {
    const auto& patches = script.Patches();
    if (!useScript || index < 0 || index >= static_cast<int>(patches.size()))
        return g_LangTexts().Row(CLangTexts::kProgramNameRow + program);
    const PatchEntry& entry = patches[static_cast<std::size_t>(index)];
    return entry.kind == 1 ? entry.name.trimmed() : entry.name;
}

bool CAppUtil::UsesScript(const CInstrumentScript& script, int bankMode) {
    return bankMode == 1 && script.IsLoaded();
}
