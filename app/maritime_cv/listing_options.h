#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace pelorin {

// One option of the community's and the maritime CV's shared vocabulary: a stable key (stored in
// listings and the CV) with its two labels.
struct ListingOption {
    QString key;
    QString greek;
    QString english;

    // The label a screen of that language shows.
    QString label(const QString& language) const;
};

using ListingOptions = std::vector<ListingOption>;

// A free-text detail field of a crew listing; its Greek name is also its body label.
struct ListingDetailField {
    QString greek;
    QString english;
    int maxLength = 250;
    bool digitsOnly = false;

    QString label(const QString& language) const;
};

using ListingDetailFields = std::vector<ListingDetailField>;

// Every table keeps the order its lists, selectors and filters show.
const ListingOptions& listingCategories();
const ListingOptions& freelancerSpecialtyOptions();
const ListingOptions& areaOptions();
const ListingOptions& vesselTypeOptions();
const ListingOptions& vesselSizeOptions();
// Stored and compared by the Greek label; the keys serve only the CV's employment flags.
const ListingOptions& employmentTypeOptions();
const ListingOptions& certificateOptions();
const ListingOptions& languageOptions();
const ListingOptions& skillOptions();
// The professional qualities: the CV keeps their keys as `traitKeys`.
const ListingOptions& qualityOptions();
const ListingOptions& rateUnitOptions();

const ListingDetailFields& crewOfferDetailFields();
const ListingDetailFields& seekingWorkDetailFields();

// The option of that key, nullptr when the table has none.
const ListingOption* findListingOption(const ListingOptions& options, const QString& key);

// Any key but crew, freelancers, technical and charters names the general discussion.
QString listingCategoryName(const QString& key, const QString& language);
// Crew titles first, then the freelancer specialties; a key neither holds comes back unchanged.
QString listingSpecialtyName(const QString& key, const QString& language);
// The specialty keys a category offers, in order; none for a category without specialties.
QStringList listingSpecialties(const QString& category);

} // namespace pelorin
