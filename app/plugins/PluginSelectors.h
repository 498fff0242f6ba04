#pragma once

#include <vector>

class CPluginHost;
class QComboBox;

// The track property form's plug-in selectors filled from the host's lists:
// the first offers the instruments, the others the effects, each with no
// plug-in at position 0 ("0: " and the General MIDI or no-effect text), then
// "n: " and each plug-in's name; position 0 is chosen. A null selector is
// left out. User-interface thread only.
void FillPluginSelectors(const std::vector<QComboBox*>& selectors, const CPluginHost& host);
