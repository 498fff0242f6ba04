#pragma once

#include <QString>

#include <cstdio>

// What the build's tools that write shipped files from committed tables share.
namespace table_tool {

// Tells the error on the error output under the tool's name; the exit status.
inline int Fail(const char* tool, const QString& text) {
    std::fprintf(stderr, "%s: %s\n", tool, qPrintable(text));
    return 1;
}

// The field's number; ok turns false when the field holds none.
inline int ToInt(const QString& field, bool& ok) {
    bool converted = false;
    const int value = field.toInt(&converted);
    ok = ok && converted;
    return value;
}

} // namespace table_tool
