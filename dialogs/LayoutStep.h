#pragma once

#include <functional>

class CMusicScore;
class CPagesManager;
class CPagesUndo;
class CSongDocument;

// Changes the document song's page layout record as one edit of the document.
// The layout the pages show goes into the record first, so that what the edit
// keeps to put back is the layout the user saw. The change answers whether it
// changed anything; an edit that changed nothing is dropped and records no
// step. Committed, the edit lays the pages out anew through the document's
// observer. Answers what the change answered. User-interface thread only.
bool ChangeLayoutRecord(CSongDocument& document, CPagesManager& pages,
                        const std::function<bool(CPagesUndo& record)>& change);

// Runs a change of the live page layout (its systems and rows, where the one
// above changes the record) as one undo step of the document: the changed
// layout goes into the song's record before the views lay out again from it.
// A change that answers false records nothing and leaves the song as it was.
void RecordLayoutStep(CSongDocument& document, CPagesManager& pages, const std::function<bool(CMusicScore&)>& change);
