#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace pelorin {

// A labelled text of the check-in / check-out form: one line, or up to three; read-only with a
// note when the charter fills it; an error line under it when Save refuses its value.
class BareboatTextField : public QWidget {
    Q_OBJECT
public:
    BareboatTextField(const QString& key, const QString& label, const QString& text, bool multiline, bool readOnly,
                      const QString& supporting, QWidget* parent = nullptr);

    const QString& key() const { return m_key; }
    QString text() const;
    // An empty text hides the error line.
    void setError(const QString& error);
    QString error() const;

signals:
    void edited(const QString& key, const QString& text);

private:
    const QString m_key;
    QLineEdit* m_line = nullptr;
    QPlainTextEdit* m_lines = nullptr;
    QLabel* m_error = nullptr;
};

} // namespace pelorin
