#include "model/LastingEdit.h"

CSongEdit& CLastingEdit::Hold(const void* holder, CMusicScore& song, const QString& what) {
    if (!IsHeldBy(holder)) {
        Commit();
        m_edit = std::make_unique<CSongEdit>(song, m_recorder, what);
        m_holder = holder;
    }
    return *m_edit;
}

CSongEdit* CLastingEdit::HoldIfFree(const void* holder, CMusicScore& song, const QString& what) {
    if (IsOpen() && !IsHeldBy(holder))
        return nullptr;
    return &Hold(holder, song, what);
}

void CLastingEdit::Commit() {
    if (m_edit == nullptr)
        return;
    // Closed before it is recorded: the observer told of the step may begin
    // another edit, which then finds none open.
    const std::unique_ptr<CSongEdit> edit = std::move(m_edit);
    m_holder = nullptr;
    edit->Commit();
}

void CLastingEdit::Commit(const void* holder) {
    if (IsHeldBy(holder))
        Commit();
}

void CLastingEdit::Drop(const void* holder) {
    if (!IsHeldBy(holder))
        return;
    m_edit.reset();
    m_holder = nullptr;
}
