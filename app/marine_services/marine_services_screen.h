#pragma once

#include "app/core/row.h"
#include "app/marine_services/marine_service_directory.h"

#include <QString>
#include <QVariant>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace pelorin {

class AccountDatabase;
class CentredList;
class MarineAdsPanel;
class MarinePublicServicesPanel;
class NauticalAppBar;

// The local directory of marine services: the official catalogue entries, seeded on every
// load, and the user's own contacts, with a search, a category and a region filter, and cards
// whose buttons open the entry's numbers, map, e-mail and website outside the application.
// Personal entries are made and changed only on the account's own database.
class MarineServicesScreen : public QWidget {
    Q_OBJECT
public:
    // The route's factory; it takes no arguments.
    static QWidget* fromRoute(const QVariant& arguments);

    explicit MarineServicesScreen(QWidget* parent = nullptr);

    // Seeds the catalogues, then reads the shown entries; a failure replaces the body.
    QCoro::Task<> load();
    // The entry dialog: a new personal entry without a row, an edit with a personal one;
    // nothing for any other row.
    QCoro::Task<> edit(std::optional<Row> row);
    // Removes a personal entry after confirmation; any other row is ignored.
    QCoro::Task<> remove(Row row);
    // Hands the address to the desktop; a refusal says "Unable to open " and the address.
    QCoro::Task<> openUrl(QString address);

    bool isLoading() const { return m_loading; }
    const std::optional<QString>& error() const { return m_error; }
    const Rows& rows() const { return m_rows; }
    const MarineServiceFilter& filter() const { return m_filter; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    void showCards();
    bool mayChange() const;
    static AccountDatabase& directory();
    // Awaits a change of the entries: its failure in the transient bar, else the list read again.
    QCoro::Task<> applyChange(QCoro::Task<std::optional<QString>> change);

    NauticalAppBar* m_bar = nullptr;
    CentredList* m_list = nullptr;
    QToolButton* m_refresh = nullptr;
    QPushButton* m_newContact = nullptr;
    QComboBox* m_region = nullptr;
    QWidget* m_cardsBox = nullptr;
    QVBoxLayout* m_cards = nullptr;
    // Made once and kept through rebuilds, so they load and rotate on their own.
    MarineAdsPanel* m_ads = nullptr;
    MarinePublicServicesPanel* m_publicServices = nullptr;
    Rows m_rows;
    bool m_loading = true;
    std::optional<QString> m_error;
    MarineServiceFilter m_filter;
};

} // namespace pelorin
