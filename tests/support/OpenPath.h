#pragma once

#include "model/SongOptions.h"
#include "playback/SongSnapshot.h"
#include "shell/SongDocument.h"

#include <filesystem>
#include <memory>

namespace nvtest {

// Opens the MIDI file into the document the way the main frame does (the key
// chosen from the notes), with the analysis of the first refresh, under the
// measure limit the settings would give the song; returns the snapshot handed
// to the player, null when the file cannot be read.
std::shared_ptr<const midi::CSongSnapshot> OpenMidiFile(const std::filesystem::path& path, CSongDocument& document,
                                                        int measureLimit = SongOptions{}.measureLimit);

} // namespace nvtest
