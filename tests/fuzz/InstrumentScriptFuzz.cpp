// The keyboard instrument script, with the lookups the patch dialog makes.
#include "shell/InstrumentScript.h"
#include "tests/fuzz/FuzzSupport.h"

NV_FUZZ_READER(instrument_script) {
    const std::filesystem::path path = nvfuzz::ScratchPath("script.txt");
    nvfuzz::WriteBytes(path, {data, size});
    CInstrumentScript script;
    const platform::Reported<int> read = script.ReadInstrumentScript(QString::fromStdString(path.string()));
    nvfuzz::Require(read.value == (script.IsLoaded() ? 1 : 0), "the script's flag disagrees with its read");
    nvfuzz::Require(read.value == 1 || read.box.has_value() || script.Patches().empty(),
                    "a failed read kept patches without a message");
    int patches = 0;
    for (const PatchEntry& entry : script.Patches()) {
        if (entry.kind == 1)
            nvfuzz::Require(entry.number == ++patches, "patches are numbered out of order");
    }
    // A patch of a program the script may name is found again by its program and banks.
    for (int i = 0; i < static_cast<int>(script.Patches().size()); ++i) {
        const PatchEntry& entry = script.Patches()[static_cast<std::size_t>(i)];
        if (entry.kind != 1 || entry.program < 1 || entry.program > 128)
            continue;
        int program = 0;
        int msb = 0;
        int lsb = 0;
        script.GetPatchBank(i, program, msb, lsb, 1);
        nvfuzz::Require(script.FindPatch(program, msb, lsb) >= 0, "a patch of the script is not found");
    }
    script.PatchListTexts();
    return 0;
}
