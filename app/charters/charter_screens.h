#pragma once

#include "app/charters/charter_editor_values.h"
#include "app/core/row.h"

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace pelorin {

class AccountDatabase;
class CharterPage;

// The charter screens as the pages above the charters open them, since no area includes
// another's screens. The charter screens are connected at start; a screen asked for before
// that fails with a state error.
class CharterScreens {
public:
    struct Openers {
        // The charter editor over `over`: the stored row after a save, else nothing.
        std::function<QCoro::Task<std::optional<Row>>(QWidget* over, AccountDatabase& records,
                                                      CharterEditorValues values, bool canWrite, bool saved)>
            editor;
        // The charter row's APA page, charter log and crew manifest, opened for the page.
        std::function<QCoro::Task<>(CharterPage* page, Row charter)> apa;
        std::function<QCoro::Task<>(CharterPage* page, Row charter)> log;
        std::function<QCoro::Task<>(CharterPage* page, Row charter)> crewManifest;
    };

    static CharterScreens& instance();

    void connect(Openers openers) { m_openers = std::move(openers); }
    // Also the reset between tests.
    void disconnect() { m_openers = Openers{}; }

    QCoro::Task<std::optional<Row>> editCharter(QWidget* over, AccountDatabase& records, CharterEditorValues values,
                                                bool canWrite, bool saved);
    QCoro::Task<> openApa(CharterPage* page, Row charter);
    QCoro::Task<> openLog(CharterPage* page, Row charter);
    QCoro::Task<> exportCrewManifest(CharterPage* page, Row charter);

private:
    CharterScreens() = default;
    Openers m_openers;
};

} // namespace pelorin
