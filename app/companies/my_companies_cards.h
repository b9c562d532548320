#pragma once

#include "app/companies/company.h"

#include <QFrame>
#include <QString>

class QBoxLayout;

namespace pelorin {

// The companies screen's card for adding a company: the VAT lookup through VIES or the form
// typed by hand. Its two buttons sit side by side or, in a narrow window, stacked.
class MyCompaniesLookupCard : public QFrame {
    Q_OBJECT
public:
    MyCompaniesLookupCard(const QString& language, QWidget* parent);

    QBoxLayout* buttons() const { return m_buttons; }

signals:
    void lookupRequested();
    void manualRequested();

private:
    QBoxLayout* m_buttons = nullptr;
};

// One company on the companies screen: its details, a note when it has no tax ID, and its
// actions. Its boats and vehicles and its tax report open from the card; the rest is the
// screen's.
class MyCompaniesCompanyCard : public QFrame {
    Q_OBJECT
public:
    MyCompaniesCompanyCard(const Company& company, int index, const QString& language, QWidget* parent);

signals:
    void editRequested();
    void viesUpdateRequested();
    void shareRequested();
    void deleteRequested();
};

} // namespace pelorin
