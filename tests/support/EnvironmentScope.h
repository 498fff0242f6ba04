/*
 * Saves the variable's value before setting the new one, and writes the saved value back on
 * destruction. The name is kept as a pointer, so its text must outlive the object.
 */
#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace nvtest {

// Sets an environment variable for a scope.
class CEnvironmentScope {
public:
    CEnvironmentScope(const char* name, const QByteArray& value) : m_name(name), m_previous(qgetenv(name)) {
        qputenv(name, value);
    }
    ~CEnvironmentScope() { qputenv(m_name, m_previous); }
    CEnvironmentScope(const CEnvironmentScope&) = delete;
    CEnvironmentScope& operator=(const CEnvironmentScope&) = delete;

private:
    const char* m_name;
    QByteArray m_previous;
};

} // namespace nvtest
