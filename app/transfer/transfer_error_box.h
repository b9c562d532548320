#pragma once

#include <QFrame>
#include <QString>

class QLabel;

namespace pelorin {

// The red box in which the import section tells why a file was not read or imported: an error
// sign and the reason, in the current theme's error colours.
class TransferErrorBox : public QFrame {
    Q_OBJECT
public:
    explicit TransferErrorBox(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const;

private:
    void applyTheme();

    QLabel* m_sign = nullptr;
    QLabel* m_text = nullptr;
};

} // namespace pelorin
