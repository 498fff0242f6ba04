#pragma once

#include "dialogs/DialogImpl.h"

#include <QSize>

class QTableWidget;

namespace midi {
struct CasmStyleData;
}

// The style section viewer: the channel tables of a standard style's data, one
// read-only row for every table of every section, sections in the order a
// player meets them (mains, fills, intros, endings), each in its own colour.
// The columns are those of the data's kind ("SFF1" or "SFF2"); their widths
// follow the list's width, so every resize refills the list. Data without a
// path name (no style read) show nothing, and the caption stays "Dialog".
// Ends with kOk or kCancel; its size is kept from one use to the next.
// User-interface thread only.
class CCasmEditDlg : public CDialogImpl {
public:
    static constexpr int kDialogId = 432;
    static constexpr int kListId = 3113;
    static constexpr int kRefreshId = 3495;
    enum EndCode : int { kOk = 1, kCancel = 2 };

    // The data are the caller's, outlive the dialog and are only read.
    explicit CCasmEditDlg(const midi::CasmStyleData& styleData, QWidget* parent = nullptr);

    // Builds the list again from the data at the present list width; nothing
    // changes while the data have no path name or an unknown format tag.
    void Refill();

    // Escape and the window's close button end with kCancel.
    void reject() override { done(kCancel); }

protected:
    void OnInitDialog() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The template and its size in dialog units.
    static constexpr DialogTemplate kTemplate{kDialogId, true, "CasmEditDlg"};
    static constexpr int kTemplateWidth = 460;
    static constexpr int kTemplateHeight = 260;

    // The list below the button band, 10 pixels in from the other edges.
    void PlaceList(QSize client);
    void BuildColumns(bool secondKind);
    void AddRows(bool secondKind);

    const midi::CasmStyleData& m_data;
    QTableWidget* m_list;
    // The list's width now and when the dialog opened: the columns scale by
    // their ratio.
    int m_listWidth = 500;
    int m_initialListWidth = 500;
};
