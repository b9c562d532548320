#pragma once

#include "app/core/row.h"

#include <QString>
#include <QVariant>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelorin {

class CentredList;

// Everything the medical catalogue holds about one item, as titled sections; a busy bar until
// its row is read (and for a code the catalogue does not hold).
class MedicineInfoScreen : public QWidget {
    Q_OBJECT
public:
    // The route's factory (MedicineInfoArguments).
    static QWidget* fromRoute(const QVariant& arguments);

    MedicineInfoScreen(QString language, QString code, QString name, QWidget* parent = nullptr);

    bool hasRow() const { return m_row.has_value(); }

private:
    QCoro::Task<> load();
    void rebuild();

    QString m_language;
    QString m_code;
    CentredList* m_list = nullptr;
    std::optional<Row> m_row;
};

} // namespace pelorin
