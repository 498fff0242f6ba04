// Writes the shipped catalogue files from the committed table:
//   nv_make_catalogue <table.tsv> <output.smbl>...
#include "symbols/catalogue/SymbolsLibrary.h"
#include "platform/TableTool.h"

#include <QFile>
#include <QStringList>


namespace {

constexpr char kTool[] = "nv_make_catalogue";

using table_tool::ToInt;

// Fills the catalogue from the table's lines; an error names the first bad line.
QString ReadTable(const QString& path, CSymbolsLibrary& library) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read %1").arg(path);
    // Groups already in the library are dropped, so the catalogue comes from the table alone.
    library.RemoveAllGroups();
    int lineNumber = 0;
    while (!file.atEnd()) {
        ++lineNumber;
        // readLine keeps the line feed, and chopped(1) takes it off. Each line, the last one
        // included, must therefore end in a single line feed, without a carriage return.
        const QString line = QString::fromUtf8(file.readLine()).chopped(1);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        bool ok = true;
        // A group line has four fields: the word "group", a text and two integers. A non-empty
        // line splits into at least one field, so fields[0] exists.
        if (fields[0] == QLatin1String("group") && fields.size() == 4) {
            library.Groups().push_back(SymbolGroup{fields[1], ToInt(fields[2], ok), ToInt(fields[3], ok), {}});
        } else if (fields.size() == 7 && !library.Groups().empty()) {
            // An entry line has seven fields and joins the group opened last; one that comes
            // before the first group is a bad line.
            SymbolEntry entry;
            entry.type = ToInt(fields[0], ok);
            entry.face = fields[1];
            // Without a dash, front and back are the same field, so "65" gives one entry, while
            // "65-70" gives six that differ only in their code.
            const QStringList range = fields[2].split(QLatin1Char('-'));
            const int first = ToInt(range.front(), ok);
            const int last = ToInt(range.back(), ok);
            entry.size = ToInt(fields[3], ok);
            entry.placement = ToInt(fields[4], ok);
            entry.commandId = ToInt(fields[5], ok);
            entry.text = fields[6];
            // Refuses "1-2-3" and a reversed range such as "70-65" before an entry is added.
            ok = ok && range.size() <= 2 && first <= last;
            for (int code = first; ok && code <= last; ++code) {
                entry.code = code;
                library.Groups().back().entries.push_back(entry);
            }
        } else {
            ok = false;
        }
        // Groups from earlier lines stay in the library on an error; main then stops without
        // writing it.
        if (!ok)
            return QStringLiteral("%1:%2: a bad line").arg(path).arg(lineNumber);
    }
    return {};
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3)
        return table_tool::Fail(kTool, QStringLiteral("usage: nv_make_catalogue <table.tsv> <output.smbl>..."));
    CSymbolsLibrary library;
    // The whole table is read before the first output is opened, so a bad table leaves existing
    // catalogues untouched.
    const QString error = ReadTable(QString::fromLocal8Bit(argv[1]), library);
    if (!error.isEmpty())
        return table_tool::Fail(kTool, error);
    for (int i = 2; i < argc; ++i) {
        // A failed write ends the run; outputs named before it have already been written.
        if (library.WriteFile(QString::fromLocal8Bit(argv[i])).value != 1)
            return table_tool::Fail(kTool, QStringLiteral("cannot write %1").arg(QString::fromLocal8Bit(argv[i])));
    }
    return 0;
}
