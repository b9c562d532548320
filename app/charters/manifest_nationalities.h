#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace pelorin {

// One nationality a passenger may be given, as the manifest template's second sheet lists it.
struct ManifestNationality {
    QString code; // three capital letters A to Z
    QString nameEn; // may be empty
    QString nameEl; // may be empty

    // Lower-cased "code nameEn nameEl", what a search looks through.
    QString searchText() const;

    bool operator==(const ManifestNationality&) const = default;
};

// The nationality list of assets/templates/passengers_manifest.xlsx, read once per process.
class ManifestNationalities {
public:
    // The list in sheet order. The first call reads the template; every later call answers the
    // same list or throws the same error, until the program restarts.
    static const std::vector<ManifestNationality>& load();
    // Forgets the remembered answer.
    static void resetForTesting();

    // The list that a workbook's sheet2 holds, from row 3 on. Throws FormatError "No nationality
    // codes in manifest template" when no row has a valid code, and the archive's own errors.
    static std::vector<ManifestNationality> read(const QByteArray& workbook);
};

} // namespace pelorin
