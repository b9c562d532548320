#pragma once

#include "app/core/errors.h"
#include "app/store/database.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <exception>

namespace pelorin {

// The table rule of a shared boat's projection. Inserts, updates and deletes reach only the
// shared tables and engine_meter_history, and only while a change set runs, so no write can
// skip the commit to the crew function; other tables fail with StateError "This account
// section is not part of the shared boat.". Schema changes, ATTACH, setting pragmas and any
// other statement fail with UnsupportedError "Unsupported shared database operation: " and the
// operation, and so does a write outside a change set. Reads and transactions always pass.
class ProjectionWriteRule final : public Database::AccessRule {
public:
    enum class Mode {
        Closed, // no write passes
        ChangeSet, // writes to the shared tables and engine_meter_history pass
        Exempt, // writes to any table pass: the rebuild, its failure path, the boat row
    };

    // Opens writes in a mode while it lives and puts the previous mode back when it ends. The
    // rule looks at statements as they are prepared, so hold it around synchronous work only,
    // never across a wait, or other work could write in the meantime.
    class [[nodiscard]] Scope {
    public:
        Scope(ProjectionWriteRule& rule, Mode mode);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        ProjectionWriteRule& m_rule;
        Mode m_previous;
    };

    // Installs the rule, closed, on a projection whose schema is made; the connection owns it.
    // sharedTables: the shared boat's table keys. StateError when the projection has a rule.
    static ProjectionWriteRule& install(Database& projection, const QStringList& sharedTables);

    Scope changeSet() { return Scope(*this, Mode::ChangeSet); }
    Scope exempt() { return Scope(*this, Mode::Exempt); }
    Mode mode() const { return m_mode; }

    std::exception_ptr refusal(int action, const char* first, const char* second) override;
    int state() const override { return int(m_mode); }

private:
    explicit ProjectionWriteRule(const QStringList& sharedTables);
    std::exception_ptr writeRefusal(const char* verb, const char* table) const;

    QSet<QString> m_tables;
    Mode m_mode = Mode::Closed;
};

// "This account section is not part of the shared boat.": what a shared boat answers for a part
// of the account it does not hold, on every path and in one wording whatever the language.
StateError notInSharedBoatError();

} // namespace pelorin
