#pragma once

#include <QWidget>

namespace pelorin {

class AccountDatabase;
struct CharterEditorValues;

// The charter editor's passengers step: the passenger list of a saved charter on the account's
// own database, else a note saying where the list is kept.
class CharterStepPassengers : public QWidget {
    Q_OBJECT
public:
    struct Situation {
        bool shared = false; // the editor works on a shared boat
        bool saved = false; // the charter is already stored
        bool canEdit = false;
    };

    CharterStepPassengers(AccountDatabase& records, const CharterEditorValues& values, Situation situation,
                          QWidget* parent = nullptr);
};

} // namespace pelorin
