#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <vector>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QCheckBox;
class QVBoxLayout;

namespace pelorin {

class MaritimeCvScreen;

// The options of one multi-select as checkboxes, then the user's own entries with their edit
// and delete buttons and a button for another entry. Every change applies to the page behind
// at once, so "Done" only closes; there is nothing to cancel.
class MaritimeCvSelectionDialog : public QWidget {
    Q_OBJECT
public:
    static QCoro::Task<> show(MaritimeCvScreen* screen, QString group);

    MaritimeCvSelectionDialog(MaritimeCvScreen* screen, const QString& group);

private:
    // The page's form changed: new entry rows when its entries did, else the boxes' marks.
    void follow();
    // The checkboxes and entry rows as the page's form holds them now.
    void rebuildRows();

    QPointer<MaritimeCvScreen> m_screen;
    QString m_group;
    QString m_language;
    QVBoxLayout* m_rows = nullptr;
    std::vector<QCheckBox*> m_boxes;
    QStringList m_shownEntries;
};

} // namespace pelorin
