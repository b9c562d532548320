#pragma once

#include "app/core/json_value.h"
#include "app/ui/form_dialog_widgets.h"

#include <QString>
#include <QWidget>
#include <memory>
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
    // The saved profile answer, or none when cancelled.
    static QCoro::Task<std::optional<JsonValue>> ask(QWidget* parent, QString phone, bool showPhoneOnPosts,
                                                     QString language);

    ContactPhoneDialog(const QString& phone, bool showPhoneOnPosts, const QString& language,
                       std::shared_ptr<std::optional<JsonValue>> answer);

    bool isSaving() const { return m_saving; }

private:
    QCoro::Task<> save();
    void setSaving(bool saving);
    void setErrorLine(const QString& text);

    QString m_language;
    std::shared_ptr<std::optional<JsonValue>> m_answer;
    bool m_saving = false;
    QLineEdit* m_phone = nullptr;
    QCheckBox* m_showOnPosts = nullptr;
    QLabel* m_error = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_save = nullptr;
};

} // namespace pelorin
