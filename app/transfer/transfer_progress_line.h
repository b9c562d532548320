#pragma once

#include <QObject>
#include <QString>
#include <QWidget>

class QLabel;
class QProgressBar;

namespace pelorin {

// The one progress of the transfer screen: export and import both write it, and each section
// shows it while its own work runs.
class TransferProgress : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    double fraction() const { return m_fraction; }
    QString stageLabel() const { return m_stageLabel; }
    void set(double fraction, const QString& stageLabel);

signals:
    void changed();

private:
    double m_fraction = 0;
    QString m_stageLabel;
};

// A bar filled to the fraction and, under it, the stage and the percentage.
class TransferProgressLine : public QWidget {
    Q_OBJECT
public:
    TransferProgressLine(TransferProgress* progress, const QString& objectName, QWidget* parent = nullptr);
    QString text() const;

private:
    void update();

    TransferProgress* m_progress;
    QProgressBar* m_bar = nullptr;
    QLabel* m_label = nullptr;
};

} // namespace pelorin
