#pragma once

#include <QObject>

namespace pelorin {

// Where an object made now, still without a parent, is about to be placed. A page stack sets it
// while it makes a page, so the look-ups a page runs while it is built (its database, its
// rights, found through its parents) already see the place it is made for. Scopes nest.
class ConstructionParent {
public:
    // The innermost place being filled; nullptr outside every scope.
    static const QObject* current();

    class Scope {
    public:
        explicit Scope(const QObject* parent);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        const QObject* m_previous;
    };

private:
    static const QObject*& slot();
};

} // namespace pelorin
