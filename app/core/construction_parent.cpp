/*
 * Keeps the current place in one static slot; each Scope restores the value it found, so scopes
 * must end in reverse order.
 */
#include "app/core/construction_parent.h"

namespace pelorin {

const QObject*& ConstructionParent::slot()
{
    static const QObject* parent = nullptr;
    return parent;
}

const QObject* ConstructionParent::current()
{
    return slot();
}

ConstructionParent::Scope::Scope(const QObject* parent) : m_previous(slot())
{
    slot() = parent;
}

ConstructionParent::Scope::~Scope()
{
    slot() = m_previous;
}

} // namespace pelorin
