#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class QVBoxLayout;

namespace pelorin {

class DocumentsSetupScreen;
class CentredList;

// The cards of one category's items with their expiry status; a card opens the item's
// details through the documents screen, and the cards follow its items as they change.
class DocumentCategoryScreen : public QWidget {
    Q_OBJECT
public:
    // withAppBar false: the list alone, for a documents screen opened on one category.
    DocumentCategoryScreen(DocumentsSetupScreen* documents, QString categoryId, bool withAppBar,
                           QWidget* parent = nullptr);

    void rebuild();

private:
    QPointer<DocumentsSetupScreen> m_documents;
    const QString m_categoryId;
    CentredList* m_list = nullptr;
};

} // namespace pelorin
