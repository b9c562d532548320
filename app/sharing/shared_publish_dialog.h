#pragma once

#include "app/core/json_value.h"
#include "app/ui/form_dialog_widgets.h"

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

namespace pelorin {

// What the owner picked to publish: table keys in the order they were added, and whether the
// document attachments go too.
struct SharedPublishChoice {
    QStringList tables;
    bool attachments = false;
};

// The publish dialog of the shared data page: a box per listed table with its record count in
// the snapshot, the attachments box, Cancel and Publish.
class SharedPublishDialog : public QWidget {
    Q_OBJECT
public:
    // What was ticked, from `start` onwards, on Publish (also with nothing ticked); nothing on
    // Cancel or when dismissed.
    static QCoro::Task<std::optional<SharedPublishChoice>>
    ask(QWidget* over, QString boatName, std::vector<JsonValue> tables, JsonValue snapshot, SharedPublishChoice start);

    SharedPublishDialog(const QString& boatName, const std::vector<JsonValue>& tables, const JsonValue& snapshot,
                        SharedPublishChoice start);
    QSize sizeHint() const override;

private:
    SharedPublishChoice m_choice;
};

} // namespace pelorin

Q_DECLARE_METATYPE(pelorin::SharedPublishChoice)
