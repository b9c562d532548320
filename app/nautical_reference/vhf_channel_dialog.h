#pragma once

#include "app/nautical_reference/vhf_channel.h"

#include <QMetaType>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

class QLineEdit;
class QPlainTextEdit;

namespace pelorin {

// "Add VHF channel": station, area, channel and notes, checked only when Save is pressed.
class VhfChannelDialog : public QWidget {
    Q_OBJECT
public:
    // The form as typed when saved; nothing when cancelled or dismissed.
    static QCoro::Task<std::optional<VhfChannelForm>> ask(QWidget* over, QString language);

    explicit VhfChannelDialog(const QString& language);
    QSize sizeHint() const override;

    VhfChannelForm form() const;
    // Shows the problems under their fields; true when there is none.
    bool check();

private:
    QString m_language;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_area = nullptr;
    QLineEdit* m_channel = nullptr;
    QPlainTextEdit* m_note = nullptr;
};

} // namespace pelorin

Q_DECLARE_METATYPE(pelorin::VhfChannelForm)
