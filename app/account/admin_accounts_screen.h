#pragma once

#include "app/core/json_value.h"

#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

class QAction;
class QLabel;
class QLineEdit;
class QProgressBar;
class QToolButton;

namespace pelorin {

class NauticalAppBar;
class ScrollColumn;

// The administrators' list of every account: counts, a search by e-mail or uid, suspending or
// reactivating an account and viewing a shared boat as that account's crew member sees it. Its texts are Greek whatever the language. It checks no rights
// itself: the account functions refuse whoever is not an administrator, and their errors show
// as the load, search or change error.
class AdminAccountsScreen : public QWidget {
    Q_OBJECT
public:
    explicit AdminAccountsScreen(QWidget* parent = nullptr);

    // Reads every page, then shows the accounts; a failure keeps the earlier list.
    QCoro::Task<> load();
    // Finds the account of the field's trimmed text; fewer than 3 characters do nothing, an
    // empty field drops the result.
    QCoro::Task<> search();
    // action "suspend" or "unsuspend", after the administrator confirmed it.
    QCoro::Task<> change(JsonValue user, QString action);
    // Opens, read-only, a shared boat the account is active crew on, as that member sees it;
    // with several the administrator chooses one. Ends when the preview is left.
    QCoro::Task<> _previewCrew(JsonValue user);

    const std::vector<JsonValue>& users() const { return m_users; }
    bool isLoading() const { return m_loading; }
    bool isSearching() const { return m_searching; }

private:
    // The colours of the widgets made once, again after a theme switch.
    void styleFixedParts();
    void build();
    void buildSummary();
    void buildCards();
    QWidget* userCard(const JsonValue& user, QWidget* parent);
    void clearSearch();

    std::vector<JsonValue> m_users;
    std::optional<JsonValue> m_searchResult;
    std::optional<QString> m_searchMessage;
    std::optional<QString> m_loadError;
    std::optional<QString> m_busyUid;
    bool m_searching = false;
    bool m_loading = false;
    bool m_loaded = false;

    NauticalAppBar* m_bar = nullptr;
    QToolButton* m_refresh = nullptr;
    QWidget* m_summary = nullptr;
    QLineEdit* m_searchField = nullptr;
    QAction* m_searchSign = nullptr;
    QToolButton* m_searchButton = nullptr;
    QToolButton* m_clearButton = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_message = nullptr;
    QLabel* m_error = nullptr;
    ScrollColumn* m_cards = nullptr;
    QLabel* m_empty = nullptr;
};

} // namespace pelorin
