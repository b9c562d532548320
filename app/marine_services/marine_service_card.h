#pragma once

#include "app/core/row.h"

#include <QFrame>

namespace pelorin {

// One entry of the marine services directory: header with the category sign, the name and
// (when the entry may be changed here) its menu; the place, address, phones, summary, the
// verified badge and the buttons that open the entry outside the application.
class MarineServiceCard : public QFrame {
    Q_OBJECT
public:
    // withMenu: the entry is personal and the screen works on the account's own database.
    MarineServiceCard(const Row& row, const QString& language, bool withMenu, QWidget* parent = nullptr);

signals:
    // An address for the desktop to open ("tel:", "mailto:", a web page).
    void openRequested(const QString& address);
    void editRequested();
    void deleteRequested();

private:
    void addButtons(const Row& row, const QString& language);
};

} // namespace pelorin
