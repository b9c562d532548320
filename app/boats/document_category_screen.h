#pragma once

#include "app/boats/document_catalogue.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

class QVBoxLayout;

namespace pelorin {

class CentredList;

// The cards of one category's items with their expiry status. The screen that holds the items
// hands the two ways in: the items as they stand, and what a card's click opens; it calls
// rebuild() when its items change.
class DocumentCategoryScreen : public QWidget {
    Q_OBJECT
public:
    using Items = std::function<std::vector<DocumentItem>()>;
    using OpenDetails = std::function<void(const QString& documentKey)>;

    // withAppBar false: the list alone, for a documents screen opened on one category.
    DocumentCategoryScreen(Items items, OpenDetails openDetails, QString language, QString categoryId, bool withAppBar,
                           QWidget* parent = nullptr);

    void rebuild();

private:
    const Items m_items;
    const OpenDetails m_openDetails;
    const QString m_language;
    const QString m_categoryId;
    CentredList* m_list = nullptr;
};

} // namespace pelorin
