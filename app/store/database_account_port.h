#pragma once

#include <QString>
#include <functional>

namespace pelorin {

// The signed-in account as the store needs it: the uid its open database is cached under and
// the name of its database file.
struct DatabaseAccount {
    QString uid;
    QString fileName;
};

// How the store learns who is signed in. The account side connects its source at start; the
// source throws StateError when nobody is signed in.
class DatabaseAccountPort {
public:
    using Source = std::function<DatabaseAccount()>;

    static DatabaseAccountPort& instance();

    void connect(Source source) { m_source = std::move(source); }

    // Throws StateError when nobody is signed in or nothing is connected.
    DatabaseAccount current() const;

private:
    DatabaseAccountPort() = default;
    Source m_source;
};

} // namespace pelorin
