/*
 * Registers four makers with the frame's tool windows, one each for the chord and drum editors and
 * the chord and drum browsers. Nothing is built here: a maker creates its window when it is
 * called, with the template and frame passed to it. The makers keep references to the services and
 * the engine, so both must outlive them, while the actions are copied and the caller's object may
 * go.
 */
#include "app/patterns/PatternEditors.h"

#include "app/patterns/ChordDefineDlg.h"
#include "app/patterns/ChordSelectDlg.h"
#include "app/patterns/DrumDefineDlg.h"
#include "app/patterns/DrumSelectDlg.h"
#include "app/toolwindows/ToolWindows.h"

void InstallPatternEditors(CToolWindows& windows, CShellServices& services, midi::CChordManager& engine,
                           const PatternEditorActions& actions) {
    windows.SetMaker(ToolWindowId::kChordDefine,
                     [&services, &engine, actions](const ToolWindowTemplate& editor, QWidget& frame) {
                         return new CChordDefineDlg(editor, frame, services, engine, actions);
                     });
    windows.SetMaker(ToolWindowId::kDrumDefine,
                     [&services, &engine, actions](const ToolWindowTemplate& editor, QWidget& frame) {
                         return new CDrumDefineDlg(editor, frame, services, engine, actions);
                     });
    // The browsers take just the file chooser out of the actions; play and stop go to the editors
    // alone.
    windows.SetMaker(ToolWindowId::kChordSelect,
                     [&services, &engine, chooser = actions.chooser](const ToolWindowTemplate& browser,
                                                                     QWidget& frame) {
                         return new CChordSelectDlg(browser, frame, services, engine, chooser);
                     });
    windows.SetMaker(ToolWindowId::kDrumSelect,
                     [&services, &engine, chooser = actions.chooser](const ToolWindowTemplate& browser,
                                                                     QWidget& frame) {
                         return new CDrumSelectDlg(browser, frame, services, engine, chooser);
                     });
}
