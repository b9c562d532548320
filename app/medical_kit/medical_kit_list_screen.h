#pragma once

#include "app/core/row.h"
#include "app/medical_kit/medical_kit_composition.h"

#include <QHash>
#include <QString>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace pelorin {

class RecordsWatch;

class CentredList;

// What the medicines and the supplies lists share: the category's items with the boat's
// counts, the count step of one each way (outside a shared boat shown at once, written, then
// backed up; inside one a read-modify-write of the stored count), and the item editor and the
// information page of each item.
class MedicalKitListScreen : public QWidget {
    Q_OBJECT
public:
    bool isLoading() const { return m_loading; }
    const MedicalKitCategory& category() const { return m_category; }

    QCoro::Task<> load();

protected:
    // category: "medicines" or "medical_supplies", as the quantity writes store it.
    MedicalKitListScreen(QString language, qint64 boatId, MedicalKitCategory category, QString storedCategory,
                         QWidget* parent);

    // The boat's rows as read, in id order, before the page is built again.
    virtual void takeRows(const Rows& rows);
    virtual QWidget* card(const MedicalKitItem& item, QWidget* parent) = 0;

    void rebuild();
    bool mayWrite(const QString& code) const;
    qint64 quantityOf(const QString& code) const { return m_quantities.value(code, 0); }
    // A card's information button: the item's page in the catalogue.
    QToolButton* infoButton(const MedicalKitItem& item, QWidget* parent);
    // "On board:" with the step buttons (only for a user who may write) and the count.
    QLayout* onBoardRow(const MedicalKitItem& item, QWidget* parent);
    // A left click on this widget opens the item editor.
    void opensDetails(QWidget* widget, const MedicalKitItem& item);
    QCoro::Task<> openDetails(MedicalKitItem item);

    bool eventFilter(QObject* watched, QEvent* event) override;

    const QString m_language;
    const qint64 m_boatId;
    RecordsWatch* m_watch = nullptr; // over the boat's kit, in the gateway the page reads
    QHash<QString, qint64> m_quantities;

private:
    QCoro::Task<> changeQuantity(MedicalKitItem item, int step);
    QCoro::Task<> stepInsideSharedBoat(MedicalKitItem item, int step);
    void showQuantity(const QString& code);

    const MedicalKitCategory m_category;
    const QString m_storedCategory;
    CentredList* m_list = nullptr;
    bool m_loading = true;
    // The first load's failure, shown with a retry in place of counts that would look real.
    std::optional<QString> m_loadError;
    // The shown count and decrease button of each card, moved in place so typing elsewhere on
    // the page is not interrupted by a rebuild.
    QHash<QString, QLabel*> m_countLabels;
    QHash<QString, QToolButton*> m_decreaseButtons;
};

} // namespace pelorin
