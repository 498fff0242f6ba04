#pragma once

#include "playback/SongSnapshot.h"
#include "shell/SongDocument.h"

#include <filesystem>
#include <memory>

namespace nvtest {

// Opens the MIDI file into the document the way the main frame does (the key
// chosen from the notes), with the analysis of the first refresh; returns the
// snapshot handed to the player, null when the file cannot be read.
std::shared_ptr<const midi::CSongSnapshot> OpenMidiFile(const std::filesystem::path& path, CSongDocument& document);

} // namespace nvtest
