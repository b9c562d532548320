#pragma once

#include <QFrame>
#include <QString>
#include <QStringList>
#include <functional>

namespace pelorin {

struct MusterKind;
struct MusterPlan;

// One emergency kind on the muster list: its header (tapping it edits the duties), alarm
// signal, steps, the general note and the assigned crew with their remove buttons.
class MusterKindCard : public QFrame {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> edit;
        std::function<void()> add;
        std::function<void(const QString& memberId)> remove;
    };

    MusterKindCard(const MusterKind& kind, const MusterPlan& plan, const QString& language, Actions actions,
                   QWidget* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_header = nullptr;
    std::function<void()> m_edit;
};

} // namespace pelorin
