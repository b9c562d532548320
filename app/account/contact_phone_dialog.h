#pragma once

#include "app/account/account_profile_rules.h"
#include "app/ui/form_dialog_widgets.h"

#include <QMetaType>
#include <QString>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelorin {

// The contact editor: the phone and whether posts show it. It saves through the assistance
// profile itself and closes only with the service's answer; a refused number keeps the dialog
// open with an error line so the user can correct it. It cannot be dismissed, and its buttons
// are disabled while a save runs.
class ContactPhoneDialog : public QWidget {
    Q_OBJECT
public:
    // The contact fields of the saved profile, or none when cancelled.
    static QCoro::Task<std::optional<CrewProfileFields>> ask(QWidget* parent, QString phone, bool showPhoneOnPosts,
                                                             QString language);

    ContactPhoneDialog(const QString& phone, bool showPhoneOnPosts, const QString& language);

    bool isSaving() const { return m_saving; }

private:
    QCoro::Task<> save();
    void setSaving(bool saving);
    void setErrorLine(const QString& text);

    QString m_language;
    bool m_saving = false;
    QLineEdit* m_phone = nullptr;
    QCheckBox* m_showOnPosts = nullptr;
    QLabel* m_error = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_save = nullptr;
};

} // namespace pelorin

Q_DECLARE_METATYPE(pelorin::CrewProfileFields)
