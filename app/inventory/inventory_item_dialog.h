#pragma once

#include "app/inventory/inventory_item_form.h"
#include "app/ui/form_dialog_widgets.h"

#include <QHash>
#include <QMetaType>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelorin {

class InventoryPhotoEditor;

// The new-item and edit dialogs of the parts inventory. Save checks the fields, then runs the
// given save while the dialog stays open: it closes when the save succeeds and stays open with
// the failure message when it fails.
class InventoryItemDialog : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Add, Edit };
    using Save = std::function<QCoro::Task<>(InventoryItemForm)>;

    // The form as saved, nothing when left unsaved. Photos and dimensions are shown only for
    // the account's own database. Messages go to the screen `over`.
    static QCoro::Task<std::optional<InventoryItemForm>> ask(QWidget* over, Kind kind, InventoryItemForm start,
                                                             QStringList equipmentKeys, bool ownDatabase,
                                                             QString language, Save save);

    InventoryItemDialog(QWidget* over, Kind kind, const InventoryItemForm& start, const QStringList& equipmentKeys,
                        bool ownDatabase, const QString& language, Save save);

    InventoryItemForm form() const;
    QSize sizeHint() const override;
    QCoro::Task<> save();

private:
    QLineEdit* addText(const QString& column, const QString& label, const QString& value, QLabel** error = nullptr);
    void fillEquipment(const QString& current);
    void setSaving(bool saving);

    QPointer<QWidget> m_over;
    Kind m_kind;
    QString m_language;
    bool m_ownDatabase;
    Save m_save;
    QStringList m_equipmentKeys;
    bool m_saving = false;

    QWidget* m_form = nullptr;
    InventoryPhotoEditor* m_photos = nullptr;
    QComboBox* m_category = nullptr;
    QComboBox* m_equipment = nullptr;
    QHash<QString, QLineEdit*> m_texts;
    QHash<QString, QLabel*> m_errors;
    QPlainTextEdit* m_notes = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_saveButton = nullptr;
};

} // namespace pelorin

Q_DECLARE_METATYPE(pelorin::InventoryItemForm)
