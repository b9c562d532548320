#pragma once

#include "app/charters/charter_passenger_form.h"
#include "app/core/row.h"
#include "app/ui/form_dialog_widgets.h"

#include <QMetaType>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelorin {

class AccountDatabase;
class ScrollColumn;

// "Add passenger" / "Edit passenger": the manifest fields of one passenger, checked on Save and
// stored through the charter records. Nationality comes from the chooser, the birth date from a
// calendar; the embarkation date keeps its stored or default value.
class CharterPassengerDialog : public QWidget {
    Q_OBJECT
public:
    struct Inputs {
        QString charterUuid;
        QString startDate;
        QString departurePort;
        QString language;
    };

    // Shows the dialog over `over`; the form as it was stored, nothing when cancelled.
    static QCoro::Task<std::optional<CharterPassengerForm>> ask(QWidget* over, AccountDatabase& records,
                                                                std::optional<Row> passenger, Inputs inputs);

    CharterPassengerDialog(AccountDatabase& records, std::optional<Row> passenger, Inputs inputs);

    bool saving() const { return m_saving; }
    // The texts as the fields hold them now.
    CharterPassengerForm form() const;
    QString errorText() const;

    QCoro::Task<> pickBirthDate();
    QCoro::Task<> chooseNationality();
    QCoro::Task<> save();

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* addField(const char* key, const char* greek, const char* english, const QString& text, QWidget* parent);
    void setError(const QString& text);
    void setSaving(bool saving);

    AccountDatabase& m_records;
    const std::optional<Row> m_passenger;
    const Inputs m_inputs;
    bool m_saving = false;
    ScrollColumn* m_fields = nullptr;
    QLineEdit* m_fullName = nullptr;
    QLineEdit* m_document = nullptr;
    QComboBox* m_sex = nullptr;
    QLineEdit* m_nationality = nullptr;
    QLineEdit* m_birthDate = nullptr;
    QLineEdit* m_embarkationDate = nullptr;
    QLineEdit* m_embarkationTime = nullptr;
    QLineEdit* m_port = nullptr;
    QLineEdit* m_notes = nullptr;
    QLabel* m_error = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_save = nullptr;
};

} // namespace pelorin

Q_DECLARE_METATYPE(pelorin::CharterPassengerForm)
