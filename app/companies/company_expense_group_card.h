#pragma once

#include "app/companies/company_expense_icons.h"

#include <QFrame>
#include <functional>

class QToolButton;
class QVBoxLayout;

namespace pelorin {

// An expandable card of the company expenses overview: the sign, the title and a subtitle in a
// header that opens and closes it, and below it the content while open. Its owner keeps the
// open state across rebuilds.
class CompanyExpenseGroupCard : public QFrame {
    Q_OBJECT
public:
    CompanyExpenseGroupCard(const QString& objectName, CompanyExpenseSign sign, const QString& title,
                            const QString& subtitle, bool open, QWidget* parent = nullptr);

    QVBoxLayout* content() const { return m_contentColumn; }
    // Fills the content the first time the card is open, so a closed card of many rows costs
    // nothing; at once when it is open already.
    void fillWhenOpen(std::function<void(QVBoxLayout*)> fill);
    bool isOpen() const { return m_open; }
    void setOpen(bool open);

signals:
    void openChanged(bool open);

private:
    QToolButton* m_header = nullptr;
    QToolButton* m_chevron = nullptr;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_contentColumn = nullptr;
    std::function<void(QVBoxLayout*)> m_fill;
    bool m_open = false;
};

} // namespace pelorin
