#pragma once

#include "app/companies/company.h"
#include "app/core/json_value.h"

#include <QIcon>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

class QAction;
class QBoxLayout;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace pelorin {

class NauticalAppBar;

// The tax-number check and EU VAT lookup. Without a company a valid result opens the companies
// screen with the looked-up details; for a company it returns them (a map of column to text)
// when they belong to that company. It writes nothing itself.
class AadeConnectionScreen : public QWidget {
    Q_OBJECT
public:
    explicit AadeConnectionScreen(std::optional<Company> company = std::nullopt, QWidget* parent = nullptr);

    // Checks the number and asks the register.
    QCoro::Task<> checkVies();
    // Passes a valid result on.
    void useViesCompany();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    // A narrow window stacks the two check buttons.
    void arrangeForWidth();
    QWidget* sectionCard(const QString& objectName, const QPixmap& icon, const QString& title, QWidget* parent);
    void buildLookupSection(QWidget* card);
    void applyCountry();
    void chooseCountry(int index);
    void numberEdited();
    // Redraws what depends on the state: the field's error and tick, the VAT line, the buttons,
    // the error and the result panel.
    void showState();
    void fillResultPanel();
    bool numberValid() const;
    QString text(const char* greek, const char* english) const;

    std::optional<Company> m_company;
    QString m_language;
    QString m_country = QStringLiteral("EL");
    bool m_checkRequested = false;
    bool m_busy = false;
    std::optional<JsonValue> m_result;
    QString m_error;

    NauticalAppBar* m_bar = nullptr;
    QVBoxLayout* m_page = nullptr;
    QComboBox* m_countryChoice = nullptr;
    QLineEdit* m_number = nullptr;
    QAction* m_tick = nullptr;
    QLabel* m_numberError = nullptr;
    QLabel* m_vatLine = nullptr;
    QPushButton* m_validate = nullptr;
    QPushButton* m_check = nullptr;
    QBoxLayout* m_checkButtons = nullptr;
    QIcon m_searchIcon;
    QProgressBar* m_busyIndicator = nullptr;
    QLabel* m_errorLabel = nullptr;
    QWidget* m_resultPanel = nullptr;
};

} // namespace pelorin
