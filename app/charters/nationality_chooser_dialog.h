#pragma once

#include "app/charters/manifest_nationalities.h"

#include <QStringList>
#include <QWidget>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

class QLineEdit;

namespace pelorin {

class ListTile;

// "Choose nationality": a search field over the manifest's nationalities, each row the name in
// the screen's language, the other name below and the code at the end. A row closes the dialog
// with its code.
class NationalityChooserDialog : public QWidget {
    Q_OBJECT
public:
    static QCoro::Task<std::optional<QString>> ask(QWidget* over, std::vector<ManifestNationality> list,
                                                   QString language);

    NationalityChooserDialog(std::vector<ManifestNationality> list, const QString& language);

    // The codes of the rows shown now, in list order.
    QStringList shownCodes() const;

    QSize sizeHint() const override;

private:
    void filter(const QString& text);

    const std::vector<ManifestNationality> m_list;
    QLineEdit* m_search = nullptr;
    std::vector<ListTile*> m_tiles;
};

} // namespace pelorin
