#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace pelorin {

// What the listing composer holds: the texts and choices its body is written from and read
// back into, and those the CV fill writes.
struct ListingComposerValues {
    enum class ListingType { Crew, Work };

    QString category;
    ListingType listingType = ListingType::Crew;
    QString title;
    QString specialty;
    QString availability;
    QString areaKey;
    QString location;
    QString vesselTypeKey;
    QString vesselSizeKey;
    QString vessel;
    // The Greek label of an employment type, or empty.
    QString employment;
    QString dates;
    QString pay;
    // Option keys in selection order, each once.
    QStringList certificateKeys;
    QStringList languageKeys;
    // The detail fields the composer shows, by Greek name, and the texts they hold.
    QStringList detailFields;
    QMap<QString, QString> details;
    QString description;

    bool isCrewListing() const { return category == QLatin1String("crew"); }
    bool isSeekingWork() const { return isCrewListing() && listingType == ListingType::Work; }
    bool isCrewOffer() const { return isCrewListing() && listingType != ListingType::Work; }

    bool operator==(const ListingComposerValues&) const = default;
};

} // namespace pelorin
