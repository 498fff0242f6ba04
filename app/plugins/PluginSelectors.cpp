/*
 * Rebuilds each combo box from the host's lists so that a position doubles as the plug-in's
 * number: position 0 is no plug-in, and position k + 1 is list[k].
 */
#include "app/plugins/PluginSelectors.h"

#include "model/TrackPluginSlots.h"
#include "texts/LangTexts.h"

#include <QComboBox>

void FillPluginSelectors(const std::vector<QComboBox*>& selectors, const CPluginHost& host) {
    for (std::size_t i = 0; i < selectors.size(); ++i) {
        QComboBox* selector = selectors[i];
        if (selector == nullptr)
            continue;
        // Decided by place in the vector, so a null first selector does not turn the next one into
        // an instrument selector.
        const bool instrument = i == 0;
        const std::vector<VstPluginInfo>& list = instrument ? host.InstrumentList() : host.EffectList();
        selector->clear();
        const int none = instrument ? CLangTexts::kGeneralMidiRow : CLangTexts::kNoEffectRow;
        selector->addItem(QStringLiteral("0: ") + g_LangTexts().Row(none));
        for (std::size_t k = 0; k < list.size(); ++k)
            selector->addItem(QString::asprintf("%d: ", static_cast<int>(k + 1)) + list[k].pluginname);
        selector->setCurrentIndex(0);
    }
}
