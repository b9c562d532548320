#pragma once

#include "app/boats/document_catalogue.h"

#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

class QLabel;
class QVBoxLayout;

namespace pelorin {

class DocumentCategoryScreen;

// The documents and safety items of one boat: a grid of the seven categories (or, opened for
// one category, that category's list), each item with the expiry status of the boat's record.
// An item opens its details; after a save the account is backed up and the item refreshed.
class DocumentsSetupScreen : public QWidget {
    Q_OBJECT
public:
    DocumentsSetupScreen(QString language, qint64 boatId, QString boatName,
                         std::optional<QString> initialCategoryId = std::nullopt,
                         std::optional<QString> openDocumentKey = std::nullopt, QWidget* parent = nullptr);

    // Pushes the screen on the root navigator and completes when it is closed. Boat set-up
    // opens a newly saved boat's documents this way.
    static QCoro::Task<> open(QString language, qint64 boatId, QString boatName,
                              std::optional<QString> initialCategoryId = std::nullopt,
                              std::optional<QString> openDocumentKey = std::nullopt);
    // The route's factory (DocumentsSetupArguments).
    static QWidget* fromRoute(const QVariant& arguments);

    const std::vector<DocumentItem>& documents() const { return m_documents; }
    std::optional<qint64> loadedBoatId() const { return m_loadedBoatId; }
    // The error's text while the last load failed.
    std::optional<QString> loadError() const { return m_loadError; }

    QCoro::Task<> openCategory(QString categoryId);
    // Completes when the details have closed and the follow-up (backup, refresh) has ended.
    QCoro::Task<> openDocumentDetails(QString documentKey);

signals:
    // An item changed after a save.
    void documentsChanged();

private:
    QCoro::Task<> loadBoatId();
    void build();
    // The items, or in their place the failed load with a retry.
    void showLoadState();
    QCoro::Task<> openRequestedDocument();
    // False when the follow-up after a save stopped at a failed backup.
    QCoro::Task<bool> openDetails(QString documentKey);
    // One category's cards over this screen's items, rebuilt as they change.
    DocumentCategoryScreen* categoryList(const QString& categoryId, bool withAppBar, QWidget* parent);

    const QString m_language;
    const qint64 m_boatId;
    const QString m_boatName;
    const std::optional<QString> m_initialCategoryId;
    const std::optional<QString> m_openDocumentKey;

    std::vector<DocumentItem> m_documents = DocumentCatalogue::items();
    std::optional<qint64> m_loadedBoatId;
    std::optional<QString> m_vesselType;
    std::optional<QString> m_loadError;

    QLabel* m_vesselIcon = nullptr;
    DocumentCategoryScreen* m_listBody = nullptr;
    QWidget* m_items = nullptr; // the category grid or the one category's list
    QVBoxLayout* m_itemsColumn = nullptr;
    QWidget* m_loadFailure = nullptr;
};

} // namespace pelorin
