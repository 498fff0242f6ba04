#pragma once

#include "platform/Reported.h"

#include <QString>

namespace print {

class CPrintCtrl;

// The laid-out pages saved as pictures, one file per page, each drawn as it
// prints (the printing content on, so no selection marks, cursor or unprinted
// symbols; zoom 1) over the whole paper at 96 pixels to the inch: bitmaps in
// the format the name's extension gives (".bmp", ".jpg", ".png"...), or
// enhanced metafiles. User-interface thread only.

// Which pages: the page layout's current page, or every page, each under the
// name numbered from 1 ("Song.bmp" gives "Song_1.bmp", "Song_2.bmp"...).
enum PageRange : int { kCurrentPage = 0, kAllPages = 1 };

// One page into a file. True when written; false with the box naming the file
// when it could not be.
platform::Reported<bool> SavePageBitmap(CPrintCtrl& print, const QString& path, int page);
platform::Reported<bool> SavePageMetafile(CPrintCtrl& print, const QString& path, int page);

// The pages of the range under the chosen name; the first file that cannot be
// written ends the export with its box. Another range writes nothing.
platform::Reported<bool> ExportPagesAsBitmaps(CPrintCtrl& print, const QString& path, int range);
platform::Reported<bool> ExportPagesAsMetafiles(CPrintCtrl& print, const QString& path, int range);

} // namespace print
