#pragma once

#include <QObject>
#include <QString>
#include <stdexcept>
#include <string>

namespace pelorin::test {

// A child the test goes on to use. A missing one, or a parent already gone (a form that closed
// because the save it expected to fail went through), ends the test with a message naming it
// instead of a crash on a null pointer.
template <typename T = QObject> T* requiredChild(const QObject* parent, const QString& name)
{
    if (!parent)
        throw std::runtime_error("no page or dialog left to find \"" + name.toStdString() + "\" in");
    T* found = parent->findChild<T*>(name);
    if (!found)
        throw std::runtime_error("no child \"" + name.toStdString() + "\" of the expected type under \""
                                 + parent->objectName().toStdString() + "\"");
    return found;
}

} // namespace pelorin::test
