#pragma once

#include <QWidget>
#include <optional>

class QLabel;
class QLineEdit;

namespace pelorin {

// One hour meter of the check-in or check-out: its label, the reading in hours and, as it is
// typed, "Invalid reading" or at check-out the hours run since check-in.
class BareboatMeterField : public QWidget {
    Q_OBJECT
public:
    BareboatMeterField(const QString& key, const QString& label, const QString& text, std::optional<double> checkin,
                       bool checkout, const QString& language, QWidget* parent = nullptr);

    QLineEdit* edit() const { return m_edit; }
    QString supportingText() const;
    bool showsError() const;

signals:
    void edited(const QString& key, const QString& text);

private:
    void evaluate();

    const QString m_key;
    const std::optional<double> m_checkin;
    const bool m_checkout;
    const QString m_language;
    QLineEdit* m_edit = nullptr;
    QLabel* m_supporting = nullptr;
    bool m_error = false;
};

} // namespace pelorin
