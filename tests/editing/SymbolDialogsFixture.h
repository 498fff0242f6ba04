#pragma once

#include "tests/views/PageViewMouseFixture.h"

#include "tests/support/SongEdits.h"

#include <QApplication>
#include <QTimer>

#include <functional>
#include <memory>

namespace nvtest {

// Runs the steps inside the modal dialog of the type that opens next; a
// dialog the steps left open (a refused OK) is closed after them.
template <class Dialog>
void InNextDialog(const std::function<void(Dialog&)>& steps) {
    QTimer::singleShot(0, [steps] {
        auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        steps(*dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
}

// Symbols of track 1 edited in their dialogs from the scroll view of the
// frame, on a song of the test that is saved and opened again.
class SymbolDialogsTest : public PageViewMouse {
protected:
    void SetUp() override {
        PageViewMouse::SetUp();
        m_scroll = FindScrollView(Frame());
        ASSERT_NE(m_scroll, nullptr);
        m_scroll->GetSymbolEditor().SetWindow(m_scroll);
        Song().SetCurrentTrack(1);
    }

    // Adds the symbol to track 1 in the scroll view as one step, selected.
    template <class Symbol>
    Symbol& Add(std::unique_ptr<Symbol> symbol) {
        symbol->SetTrackIndex(1);
        symbol->SetBounds(Context().Scene(), 400, 120, 520, 150, nullptr);
        Symbol* added = symbol.get();
        EditTrack(1, [&](midi::CMidiTrack& track) { track.InsertSymbol(std::move(symbol)); });
        Song().Selection().Select(*Song().GetTrack(1), *added, true);
        return *added;
    }
    // The one symbol of track 1.
    template <class Symbol>
    const Symbol& Only() {
        const auto& symbols = Song().GetTrack(1)->GetSymbols();
        EXPECT_EQ(symbols.size(), 1u);
        const auto* symbol = dynamic_cast<const Symbol*>(symbols.back().get());
        EXPECT_NE(symbol, nullptr);
        return *symbol;
    }
    void SaveAndReopen() {
        const QString path = QString::fromStdString(TestFilePath(".jp").string());
        ASSERT_EQ(Frame().Files().SaveScoreFile(path), 1);
        ASSERT_EQ(Frame().Files().OpenFile(path), 1);
        ShowOpenedSong();
    }

    CScrollViewCtrl* m_scroll = nullptr;
};

} // namespace nvtest
