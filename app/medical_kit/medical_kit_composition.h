#pragma once

#include <QString>
#include <vector>

namespace pelorin {

// One item of the kit composition, as the list pages name it (the catalogue words several
// differently).
struct MedicalKitItem {
    QString code;
    QString nameEl;
    QString nameEn;
    int required = 0;

    QString name(const QString& language) const;
};

struct MedicalKitCategory {
    QString nameEl;
    QString nameEn;
    std::vector<MedicalKitItem> items;

    QString name(const QString& language) const;
    // None when the category does not hold the code.
    const MedicalKitItem* item(const QString& code) const;
};

// The fixed composition of a boat's kit, read once from assets/medical/kit_composition.json;
// a category's index is its place here and on its page's tiles. Throws AssetBundle's error
// when the asset is missing and FormatError when it is damaged.
const std::vector<MedicalKitCategory>& medicinesKit();
const std::vector<MedicalKitCategory>& suppliesKit();

} // namespace pelorin
