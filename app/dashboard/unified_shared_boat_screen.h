#pragma once

#include "app/core/json_value.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelorin {

class RootNavigator;
class SharedBoatDatabase;
class Timer;

// One shared workspace opened as a boat: the ordinary dashboard over the shared projection, in
// a page stack of its own under the boat's database scope, so every page opened from it reads
// and writes the shared boat. With a preview member id the owner or an administrator sees the
// boat as that member does, read-only, under a banner. Closing the view closes its database
// without waiting for it. While its dashboard or a page above it is shown, the member's program
// asks the crew function whether the workspace is still the member's, at the notification
// bell's pace, on return to the view and to the foreground: a workspace deleted takes the view
// and its pages away with the word that the boat is gone, a membership taken shows the revoked
// page.
class UnifiedSharedBoatScreen : public QWidget {
    Q_OBJECT
public:
    UnifiedSharedBoatScreen(JsonValue workspace, std::optional<QString> previewMemberId,
                            std::optional<QString> previewName, QWidget* parent = nullptr);
    ~UnifiedSharedBoatScreen() override;

    static QWidget* fromRoute(const QVariant& arguments);

    // Opens the shared boat the first time (and again after an open that made nothing), else
    // refreshes it. The loading page replaces the dashboard and every page above it at once; a
    // failure is shown on the error page, never raised.
    QCoro::Task<> load();
    // The attachment sheet of one shared document, on behalf of the asking screen; its
    // failures go to that screen's transient bar. Does nothing in crew preview.
    QCoro::Task<> attachments(QWidget* screen, QString documentKey);

    bool isLoading() const { return m_loading; }
    const std::optional<QString>& error() const { return m_error; }
    int reloadCount() const { return m_reloadCount; }
    // The shared boat's own page stack while the dashboard is shown, else nullptr.
    RootNavigator* pages() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // The workspace asked after while the boat's pages are in front of the user.
    void check();
    QCoro::Task<> checkQuietly();
    // The workspace is gone: the view leaves with its pages and the user is told, or, as the
    // stack's first page, says so in place of the boat.
    void closeDeleted();
    void showState();
    QWidget* buildLoadingPage();
    QWidget* buildErrorPage();
    QWidget* buildShownPage();
    // The boat's scope on the shown page's host, with the workspace record as it is now.
    void placeScope();
    // The member's rights changed while the boat is shown: the scope takes them and the pages
    // hear of it.
    void followRights();
    QString language() const;
    QString workspaceId() const;

    JsonValue m_workspace;
    std::optional<QString> m_previewMemberId;
    std::optional<QString> m_previewName;
    // Shared with the load and attachment coroutines running on it, so it outlives the view
    // until they and its close have ended.
    std::shared_ptr<SharedBoatDatabase> m_database;
    std::optional<QString> m_error;
    // The failure is the member's revoked access, which no retry mends.
    bool m_revoked = false;
    bool m_loading = true;
    bool m_checking = false;
    // Runs while the view is shown.
    std::unique_ptr<Timer> m_checkTimer;
    int m_reloadCount = 0;
    int m_loadGeneration = 0;
    QWidget* m_body = nullptr;
    QPointer<RootNavigator> m_pages;
    QPointer<QWidget> m_scopeHost;
};

} // namespace pelorin
