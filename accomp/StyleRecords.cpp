/*
 * Supplies the default part settings and empties the style records. The resets work from the
 * outside in and clear the innermost pattern lists, while the sections and groups holding them
 * stay in place. Only the StyleMeterSet constructor gives the parts their own default programs.
 */
#include "accomp/StyleRecords.h"

namespace midi {

int DefaultPartProgram(int part) {
    return part >= 0 && part < kPartCount ? kDefaultPartPrograms[static_cast<std::size_t>(part)] : -1;
}

StyleChannelSetting DefaultPartSetting(int part) {
    StyleChannelSetting setting;
    setting.program = DefaultPartProgram(part);
    return setting;
}

void SectionChannelParts::Clear() {
    for (std::vector<StyleChannelPart>& channel : channels)
        channel.clear();
}

void StyleSection::ClearParts() {
    minorParts.Clear();
    majorParts.Clear();
}

// The channel table is not touched here, unlike in StyleSectionLists::Reset.
void StyleFileImage::Reset() {
    header = StyleHeaderInfo();
    for (StyleSection& section : sections)
        section.ClearParts();
}

void StyleSectionLists::Reset() {
    header = StyleHeaderInfo();
    // The sections are emptied in place, so a list with three intros still has three afterwards.
    for (std::vector<StyleSection>* list : {&mainsA, &mainsB, &intros, &fills, &endings}) {
        for (StyleSection& section : *list)
            section.ClearParts();
    }
    channels.fill(StyleChannelSetting());
}

void StyleSectionGroup::Clear() {
    channel8.clear();
    drums.clear();
    for (std::vector<CChord>& list : parts)
        list.clear();
}

StyleMeterSet::StyleMeterSet() {
    // Each group's kind equals its array index; Clear leaves it alone, so this also holds after a
    // Reset.
    for (int kind = 0; kind < kGroupCount; ++kind)
        groups[static_cast<std::size_t>(kind)].kind = kind;
    for (int part = 0; part < kPartCount; ++part)
        partSettings[static_cast<std::size_t>(part)] = DefaultPartSetting(part);
}

void StyleMeterSet::Reset() {
    for (StyleSectionGroup& group : groups)
        group.Clear();
    partSettings.fill(StyleChannelSetting());
}

} // namespace midi
