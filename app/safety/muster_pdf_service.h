#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QStringList>
#include <vector>

#include <qcoro/qcorotask.h>

namespace pelorin {

struct MusterPlan;

// The printed contents of one emergency kind.
struct MusterPdfSection {
    QString title;
    QStringList steps;
    QString alarmSignal;
    QString assignedCrew;
    QString specialDuties;
};

// What the muster list PDF shows besides its sections.
struct MusterPdfPlan {
    QString boatName;
    int rosterCount = 0;
    QString language;
    QString rosterTime; // "—" when the roster was never downloaded
    std::vector<MusterPdfSection> sections;
    QString vesselType; // "—" when unknown
};

// The muster list as a PDF: A4 pages with a repeated title band, one page per emergency kind,
// the general guidance and the emergency band at the end, "Pelorin • n/N" at every foot.
class MusterPdfService {
public:
    // Lays out and hands the PDF to the printing channel as "Muster_List_<boat>.pdf".
    static QCoro::Task<> printPlan(MusterPdfPlan plan);

    // What the muster list screen prints: each kind in the language, its assignees found in the
    // roster copy (those no longer in it are left out), "—" for what was never downloaded.
    static MusterPdfPlan planFor(const QString& boatName, const MusterPlan& plan, const QString& language);
    static QByteArray document(const MusterPdfPlan& plan);
    // Every character but A-Z, a-z, 0-9, "_" and "-" of the boat name becomes "_".
    static QString fileName(const QString& boatName);

    // Colours and badge letter of a section, told from its title in either language.
    static QColor accentFor(const QString& title);
    static QColor tintFor(const QString& title);
    static QString badgeFor(const QString& title);
};

} // namespace pelorin
