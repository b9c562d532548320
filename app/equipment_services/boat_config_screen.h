#pragma once

#include "app/equipment_services/boat_configuration.h"

#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace pelorin {

class CentredList;
class NauticalAppBar;

// A boat's machinery: main engines, generators, tenders and outboards, auxiliary and deck
// systems, each unit with its identity. Counts and systems are written by Save; presence
// switches and the identity editor write at once. Works on the service of its context (a shared
// boat's when it sits under one) and offers its editing controls by the configuration update
// right, following a change of the member's rights while it is open.
class BoatConfigScreen : public QWidget {
    Q_OBJECT
public:
    BoatConfigScreen(qint64 boatId, QString boatName, QString language, QWidget* parent = nullptr);

    // The page the kRoute factory makes.
    static QWidget* fromRoute(const QVariant& arguments);
    // Opens the screen of a boat on the root navigator and finishes when it has been closed.
    // The caller reloads what it shows afterwards.
    static QCoro::Task<> open(qint64 boatId, QString boatName, QString language);

    bool isLoading() const { return m_loading; }
    bool isSaving() const { return m_saving; }

    // Reads the configuration again; a failure shows its text with a retry.
    QCoro::Task<> load();
    QCoro::Task<> save();

private:
    void buildBar();
    void buildBody();
    void buildList();
    bool mayUpdate() const;

    // List pieces.
    void addBoatDetailsCard(QVBoxLayout* column, bool canUpdate);
    void addSectionTitle(QVBoxLayout* column, const QString& emoji, const QString& label);
    void addCountSelector(QVBoxLayout* column, const QString& name, const QString& label, int first, int last,
                          int current, bool enabled, int BoatConfiguration::*count);
    void addEquipmentCard(QVBoxLayout* column, const QString& key, bool indented, bool canUpdate);
    void addPresenceSwitch(QVBoxLayout* column, const QString& unitKey, const QString& kind, const QString& title,
                           bool canUpdate);
    void addFlagSwitch(QVBoxLayout* column, int flag, bool canUpdate);

    // Handlers.
    void setCount(int BoatConfiguration::*count, int value);
    void setFlag(int flag, bool on);
    QCoro::Task<> setPresence(QString unitKey, QString kind, bool on);
    QCoro::Task<> editEquipment(QString key);
    QCoro::Task<> editBoatDetails();
    // A card tapped without the right to edit: why nothing opens.
    void tellViewOnly();

    qint64 m_boatId;
    QString m_boatName;
    QString m_language;
    bool m_loading = true;
    bool m_saving = false;
    std::optional<QString> m_loadError;
    BoatConfiguration m_config;
    // The name re-read after the boat's details were edited.
    std::optional<QString> m_renamedBoat;

    NauticalAppBar* m_bar = nullptr;
    QToolButton* m_saveAction = nullptr;
    QProgressBar* m_savingIndicator = nullptr;
    QStackedWidget* m_body = nullptr;
    QLabel* m_loadErrorText = nullptr;
    CentredList* m_list = nullptr;
    QPointer<QPushButton> m_saveButton;
};

} // namespace pelorin
