#pragma once

#include "app/community/listing_composer_field_signs.h"
#include "app/community/listing_composer_rows.h"
#include "app/community/listing_composer_rules.h"
#include "app/core/json_value.h"
#include "app/ui/form_dialog_widgets.h"

#include <QMetaType>
#include <QWidget>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

class QVBoxLayout;

namespace pelorin {

class ListTile;
class Switch;

// What the dialog knows beside the values: the board, whether a listing is edited and whether
// it is a published one, and the language its texts were chosen in.
struct ListingComposerSetup {
    ListingComposerBoard board;
    bool editing = false;
    bool published = false;
    QString language;
};

// The checked values and the body they wrote.
struct ListingComposerSaved {
    ListingComposerValues values;
    QString body;
};

// The listing form: every row is built once and shown under its condition; refresh() puts the
// values back into every control, so a selector shows a value set without it (a CV fill).
class ListingComposerDialog : public QWidget {
    Q_OBJECT
public:
    // The description field's limit; the body's own is checked at Save.
    static constexpr int kDescriptionLength = 2000;

    // Nothing when cancelled or dismissed.
    static QCoro::Task<std::optional<ListingComposerSaved>> ask(QWidget* over, ListingComposerSetup setup,
                                                                ListingComposerValues values, JsonValue cv);

    ListingComposerDialog(ListingComposerSetup setup, ListingComposerValues values, JsonValue cv);

    const ListingComposerValues& values() const { return m_values; }
    bool availabilityLoading() const { return m_availabilityLoading; }

    // Save's checks; the first failure is shown at the foot and at its field, which is brought
    // into view and focused; the dialog stays open.
    void save();
    // Escape: closes with no result, after asking when anything was typed or chosen.
    QCoro::Task<> dismiss();
    QCoro::Task<> pickDates();
    QCoro::Task<> switchAvailability(bool on);
    // The CV editor as a page; a CV saved there fills the form.
    QCoro::Task<> openCv();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void build();
    void buildChoices(QVBoxLayout* column);
    void buildCrewRows(QVBoxLayout* column);
    void buildListingRows(QVBoxLayout* column);
    void buildDetails(QVBoxLayout* column);
    QWidget* selectionGroup(const char* name, const QString& title, const ListingOptions& options,
                            QStringList ListingComposerValues::*keys, QLabel*& count);
    void refresh();
    void refreshTexts();
    void restyle();
    void chooseListingType(ListingComposerValues::ListingType type);

    const ListingComposerSetup m_setup;
    const QString m_language;
    ListingComposerValues m_values;
    // As the dialog opened: what Escape compares with before it asks.
    const ListingComposerValues m_opened;
    JsonValue m_cv;
    std::optional<QString> m_error;
    bool m_availabilityLoading = false;

    ListingComposerRows m_rows;
    QLabel* m_heading = nullptr;
    QComboBox* m_listingType = nullptr;
    QComboBox* m_category = nullptr;
    ListTile* m_noCv = nullptr;
    QComboBox* m_specialty = nullptr;
    QComboBox* m_area = nullptr;
    QLabel* m_locationCaption = nullptr;
    QLineEdit* m_location = nullptr;
    QComboBox* m_vesselType = nullptr;
    QComboBox* m_vesselSize = nullptr;
    QLabel* m_vesselText = nullptr;
    QComboBox* m_employment = nullptr;
    QLineEdit* m_areaPort = nullptr;
    QLabel* m_datesCaption = nullptr;
    QLineEdit* m_dates = nullptr;
    Switch* m_availability = nullptr;
    QLabel* m_payCaption = nullptr;
    QLineEdit* m_pay = nullptr;
    QWidget* m_crewOfferDetails = nullptr;
    QWidget* m_seekingWorkDetails = nullptr;
    std::vector<QLineEdit*> m_detailFields;
    QLabel* m_certificatesCount = nullptr;
    QLabel* m_languagesCount = nullptr;
    std::vector<QCheckBox*> m_ticks;
    QLabel* m_titleCaption = nullptr;
    QLineEdit* m_title = nullptr;
    QLabel* m_descriptionCaption = nullptr;
    QPlainTextEdit* m_description = nullptr;
    QLabel* m_errorLabel = nullptr;
    QPushButton* m_save = nullptr;
    ListingComposerFieldSigns m_fieldSigns;
};

} // namespace pelorin

Q_DECLARE_METATYPE(pelorin::ListingComposerSaved)
