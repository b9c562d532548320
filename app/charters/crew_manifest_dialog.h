#pragma once

#include "app/charters/crew_manifest_rules.h"
#include "app/ui/form_dialog_widgets.h"

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

namespace pelorin {

struct BoatFinancesData;

// The embarkation details as typed in the crew dialog.
struct CrewManifestEmbarkation {
    QString date;
    QString time;
    QString port;
};

// What the crew dialog was confirmed with: the chosen crew's ids in the order they were added,
// and the embarkation details as typed.
struct CrewManifestChoice {
    QStringList crew;
    CrewManifestEmbarkation embarkation;
};

// The crew of one charter: a box per workspace member (only eligible ones can be changed), the
// select-all toggle, the count and the embarkation date, time and port.
class CrewManifestDialog : public QWidget {
    Q_OBJECT
public:
    // The crew chosen from `selection` onwards and the details typed, when confirmed; nothing
    // when cancelled or dismissed.
    static QCoro::Task<std::optional<CrewManifestChoice>> ask(QWidget* over, std::vector<CrewManifestMember> members,
                                                              CrewManifestSelection selection,
                                                              CrewManifestEmbarkation start, QString language);

    // The crew manifest of a charter row of the finance page, from the dialog to the share
    // sheet; a failure shows "Crew Manifest failed: " and its text on the page.
    static QCoro::Task<> exportCharter(QWidget* page, const BoatFinancesData& data, Row charter, QString language);

    CrewManifestDialog(std::vector<CrewManifestMember> members, CrewManifestSelection selection,
                       const CrewManifestEmbarkation& start, const QString& language);
    QSize sizeHint() const override;

private:
    QWidget* memberList();
    // Shows the selection: the boxes, the toggle, the count and whether it can be saved.
    void refresh();
    void confirm();

    std::vector<CrewManifestMember> m_members;
    CrewManifestSelection m_selection;
    QString m_language;
    std::vector<QCheckBox*> m_boxes;
    QPushButton* m_toggle = nullptr;
    QLabel* m_count = nullptr;
    QLineEdit* m_date = nullptr;
    QLineEdit* m_time = nullptr;
    QLineEdit* m_port = nullptr;
    QPushButton* m_confirm = nullptr;
};

} // namespace pelorin

Q_DECLARE_METATYPE(pelorin::CrewManifestChoice)
