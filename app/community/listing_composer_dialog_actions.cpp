/*
 * Moves a listing form between m_values and its widgets. The steps that alter the form change
 * m_values or m_error and then call refresh(), which sets the rows, controls and enabled states
 * from them and ends in refreshTexts(). Saving runs ListingComposerRules::check and closes the
 * overlay with the values and the written body; dismissing closes it with no result. The steps
 * that wait for a picker, a page, a CV or an answer are coroutines holding a ScreenGuard, and they
 * test it after the wait before touching the dialog again.
 */
#include "app/community/listing_composer_dialog.h"

#include "app/community/community_date_range_dialog.h"
#include "app/community/listing_availability.h"
#include "app/community/listing_cv_fill.h"
#include "app/core/clock.h"
#include "app/core/texts.h"
#include "app/core/whole_characters.h"
#include "app/maritime_cv/listing_options.h"
#include "app/ui/app_theme.h"
#include "app/ui/community_signs.h"
#include "app/ui/dialogs.h"
#include "app/ui/field_message.h"
#include "app/ui/list_tile.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/root_navigator.h"
#include "app/ui/route_names.h"
#include "app/ui/screen_guard.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <algorithm>

namespace pelorin {

namespace {

constexpr int kComposerSignSize = 18;

// A banknote with its round mark, for the pay field.
QIcon composerPaySign(const QColor& colour)
{
    // The lambda keeps its own copy of the colour, so a theme change needs a new icon; restyle()
    // makes one.
    return gridSignIcon(kComposerSignSize, [colour](QPainter& p) {
        p.setPen(QPen(colour, 1.8));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(2.5, 6, 19, 12), 2, 2);
        p.drawEllipse(QPointF(12, 12), 2.6, 2.6);
        p.drawLine(QPointF(5.5, 9), QPointF(5.5, 9.01));
        p.drawLine(QPointF(18.5, 15), QPointF(18.5, 15.01));
    });
}

// findData gives -1 for a value the box does not hold, and the max turns that into 0, so an
// unknown or empty key shows the first entry. The blocker keeps this from being taken for a choice
// by the user.
void composerShowValue(QComboBox* box, const QString& value)
{
    const QSignalBlocker blocker(box);
    box->setCurrentIndex(std::max(0, box->findData(value)));
}

// Equal text is left alone because setText moves the cursor to the end, which would disturb
// someone typing in the middle of the field whenever refresh() runs.
void composerShowText(QLineEdit* field, const QString& text)
{
    if (field->text() != text) {
        const QSignalBlocker blocker(field);
        field->setText(text);
    }
}

} // namespace

// Closes only when check() finds no error. On a failure the message goes to m_error for the label
// and the field's name goes to showFieldProblems, which looks it up in the name and widget pairs
// built here.
void ListingComposerDialog::save()
{
    // m_values.availability is still empty while the CV is being read, so saving now would lose
    // the days. refresh() also disables the button, but this holds for any other way into save().
    if (m_availabilityLoading)
        return;
    ListingComposerCheck checked = ListingComposerRules::check(m_values, m_language);
    FieldProblems problems;
    if (checked.error) {
        problems.push_back({checked.field, *checked.error});
        m_error = checked.error;
        // Runs before the field is marked, so that row visibility and the error label already
        // match the failed state.
        refresh();
    }
    // The foot of a long form is out of sight: the field is brought into view and marked.
    std::vector<std::pair<QString, QWidget*>> fields{{QStringLiteral("location"), m_location},
                                                     {QStringLiteral("title"), m_title},
                                                     {QStringLiteral("description"), m_description}};
    for (QLineEdit* field : m_detailFields) {
        // check() names a detail field only for a crew offer, so just the fields inside
        // m_crewOfferDetails are candidates. Their "detailField" property has to equal the label
        // that check() returns.
        if (m_crewOfferDetails->isAncestorOf(field))
            fields.emplace_back(field->property("detailField").toString(), field);
    }
    showFieldProblems(problems, fields);
    if (checked.error)
        return;
    // The body is moved out of checked, so checked.body must not be read after this.
    ModalOverlay::close(this, QVariant::fromValue(ListingComposerSaved{m_values, std::move(checked.body)}));
}

// Dates are kept as display text in m_values.dates, and the picker is given no range to start
// from, even when the field is already filled. Cancelling leaves the old text in place.
QCoro::Task<> ListingComposerDialog::pickDates()
{
    ScreenGuard guard(this);
    const CommunityDateRange bounds = ListingComposerRules::datesBounds(Clock::instance().now().date());
    QCoro::Task<std::optional<CommunityDateRange>> picking = CommunityDateRangeDialog::pick(this, bounds.start,
                                                                                            bounds.end, std::nullopt);
    const std::optional<CommunityDateRange> picked = co_await std::move(picking);
    // The dialog may have gone while the picker was open, so the guard is tested before m_values
    // is touched.
    if (!picked || !guard.ok())
        co_return;
    m_values.dates = ListingComposerRules::datesText(*picked);
    refresh();
}

// Switching off clears the days at once. Switching on reads the saved CV and takes the days from
// it; if there are none, the box falls back to unticked with a message saying what to do first.
QCoro::Task<> ListingComposerDialog::switchAvailability(bool on)
{
    m_error.reset();
    if (!on) {
        m_values.availability.clear();
        refresh();
        co_return;
    }
    // Set before refresh(), which then shows the box ticked but disabled and turns Save off until
    // the read is over. Without the flag the still empty availability would untick the box
    // straight away.
    m_availabilityLoading = true;
    refresh();
    ScreenGuard guard(this);
    QCoro::Task<JsonValue> reading = ListingCvFill::readSavedCv();
    const JsonValue cv = co_await std::move(reading);
    if (!guard.ok())
        co_return;
    m_values.availability = ListingAvailability::fromCv(cv, Clock::instance().now().date());
    // Cleared before the last refresh(), or the box and Save would stay disabled.
    m_availabilityLoading = false;
    if (m_values.availability.isEmpty())
        m_error = pickText(m_language, "Σημείωσε ημέρες στο ημερολόγιο του βιογραφικού σου και αποθήκευσέ το πρώτα.",
                           "Mark days in your CV calendar and save it first.");
    refresh();
}

// Waits for the CV page to finish, then reads the saved CV again and fills the form from it. A CV
// that is still empty changes nothing, so the row offering to open it stays as it was.
QCoro::Task<> ListingComposerDialog::openCv()
{
    ScreenGuard guard(this);
    QCoro::Task<QVariant> editing = RootNavigator::of(this).pushNamed(QLatin1String(routes::kMaritimeCv),
                                                                      MaritimeCvArguments{false}.toMap());
    co_await std::move(editing);
    if (!guard.ok())
        co_return;
    QCoro::Task<JsonValue> reading = ListingCvFill::readSavedCv();
    JsonValue cv = co_await std::move(reading);
    // The second wait needs its own guard test, as the dialog can close during either one.
    if (!guard.ok() || !ListingComposerRules::hasCv(cv))
        co_return;
    // Stored in m_cv because refresh() hides the "noCv" row by asking hasCv(m_cv). The local cv is
    // moved from, so the fill reads the member.
    m_cv = std::move(cv);
    ListingCvFill::fillFromCv(m_cv, m_values, m_language);
    refresh();
}

// The event is watched, not consumed: the base call returns false and the field still gets its
// mouse release. The task from pickDates() is dropped, since a QCoro task starts at once and runs
// on without being awaited.
bool ListingComposerDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The dates field takes no typing: a tap anywhere on it opens the range picker.
    if (watched == m_dates && event->type() == QEvent::MouseButtonRelease)
        pickDates();
    return QWidget::eventFilter(watched, event);
}

void ListingComposerDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Escape) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Accepting the event stops Escape from travelling on to a parent widget, which could act on
    // it too.
    event->accept();
    dismiss();
}

// Asks before closing only if m_values differs from m_opened. The test compares values, so an edit
// that was undone by hand closes without a question. It may also close while switchAvailability()
// is waiting, whose guard then ends that step.
QCoro::Task<> ListingComposerDialog::dismiss()
{
    if (m_values == m_opened) {
        ModalOverlay::close(this);
        co_return;
    }
    ScreenGuard guard(this);
    QCoro::Task<bool> asking = Dialogs::confirm(
        this, pickText(m_language, "Απόρριψη αλλαγών;", "Discard changes?"),
        pickText(m_language, "Ό,τι έγραψες σε αυτή την αγγελία δεν θα αποθηκευτεί.",
                 "What you entered in this listing will not be saved."),
        pickText(m_language, "Απόρριψη", "Discard"), pickText(m_language, "Συνέχεια επεξεργασίας", "Keep editing"),
        ConfirmStyle::Destructive);
    const bool discard = co_await std::move(asking);
    if (discard && guard.ok())
        ModalOverlay::close(this);
}

// Icons and pixmaps hold fixed colours, so they are drawn anew from the current scheme. In
// m_fieldSigns a sign of 0 is the map pin, 1 the calendar, and any other number the banknote.
void ListingComposerDialog::restyle()
{
    const ColorScheme& scheme = AppTheme::current().scheme;
    for (const auto& [action, sign] : m_fieldSigns) {
        if (sign == 0)
            action->setIcon(communitySignIcon(CommunitySign::MapPin, kComposerSignSize, scheme.onSurfaceVariant));
        else if (sign == 1)
            action->setIcon(nauticalIcon(NauticalIcon::Calendar, kComposerSignSize, scheme.primary));
        else
            action->setIcon(composerPaySign(scheme.onSurfaceVariant));
    }
    m_noCv->setTitleColor(scheme.primary);
    m_noCv->setSubtitleColor(scheme.onSurfaceVariant);
    m_noCv->setTrailing(nauticalPixmap(NauticalIcon::ArrowForward, 20, scheme.primary, devicePixelRatioF()));
}

// Makes the whole form follow m_values, m_setup, m_cv and the loading flag, so it can be called
// after any change. Rows are looked up by name and used unchecked: each name here must have been
// put in m_rows, or value() gives a null pointer.
void ListingComposerDialog::refresh()
{
    const bool jobs = m_setup.board.jobsMode;
    const QString& category = m_values.category;
    const bool crew = m_values.isCrewListing();
    const bool charters = category == QLatin1String("charters");
    const bool freelancers = category == QLatin1String("freelancers");
    const bool technical = category == QLatin1String("technical");
    const bool work = m_values.listingType == ListingComposerValues::ListingType::Work;
    const QStringList specialties = listingSpecialties(category);

    // seekingWork is optional, so the negation asks whether it is unset, not whether it is false.
    // The type selector therefore shows only on a board holding both kinds; a board fixed to
    // either one hides it.
    m_rows.value(QStringLiteral("listingType"))->setVisible(jobs && !m_setup.board.seekingWork);
    m_rows.value(QStringLiteral("category"))->setVisible(!jobs);
    m_rows.value(QStringLiteral("noCv"))
        ->setVisible(jobs && work && !m_setup.editing && !ListingComposerRules::hasCv(m_cv));
    m_rows.value(QStringLiteral("specialty"))->setVisible(!specialties.isEmpty());
    m_rows.value(QStringLiteral("area"))->setVisible(crew);
    m_rows.value(QStringLiteral("vessel"))->setVisible(crew || charters);
    m_rows.value(QStringLiteral("employment"))->setVisible(crew);
    // The category decides these rows: "technical" brings the port field but, unlike "freelancers"
    // and "charters", neither dates nor pay.
    m_rows.value(QStringLiteral("areaPort"))->setVisible(freelancers || technical || charters);
    m_rows.value(QStringLiteral("dates"))->setVisible(crew || charters || freelancers);
    m_rows.value(QStringLiteral("availability"))->setVisible(m_values.isSeekingWork());
    m_rows.value(QStringLiteral("pay"))->setVisible(crew || charters || freelancers);
    m_crewOfferDetails->setVisible(jobs && !m_values.isSeekingWork());
    m_seekingWorkDetails->setVisible(jobs && m_values.isSeekingWork());
    m_rows.value(QStringLiteral("requirements"))->setVisible(jobs && !work);

    composerShowValue(m_listingType, work ? QStringLiteral("work") : QStringLiteral("crew"));
    composerShowValue(m_category, category);
    // Refills the box only when the list has changed, judged by its length and first key. The
    // extra 1 is the leading "Unspecified" entry: four specialties make five items. Two categories
    // with lists of equal length must differ in their first key, or the old entries stay.
    if (m_specialty->count() != specialties.size() + 1
        || (m_specialty->count() > 1 && m_specialty->itemData(1) != specialties.value(0))) {
        const QSignalBlocker blocker(m_specialty);
        m_specialty->clear();
        m_specialty->addItem(pickText(m_language, "Χωρίς ειδικότητα", "Unspecified"), QString());
        for (const QString& key : specialties)
            m_specialty->addItem(listingSpecialtyName(key, m_language), key);
    }
    composerShowValue(m_specialty, m_values.specialty);
    composerShowValue(m_area, m_values.areaKey);
    composerShowValue(m_vesselType, m_values.vesselTypeKey);
    composerShowValue(m_vesselSize, m_values.vesselSizeKey);
    composerShowValue(m_employment, m_values.employment);
    // A vessel text with neither key behind it matches no entry in the two selectors, so it is
    // shown in a label of its own to keep it visible.
    const bool freeVessel = m_values.vesselTypeKey.isEmpty() && m_values.vesselSizeKey.isEmpty()
        && !m_values.vessel.isEmpty();
    m_vesselText->setText(m_values.vessel);
    m_vesselText->setVisible(freeVessel);

    // Both fields show the one m_values.location, so a change to it reaches whichever row is
    // visible.
    composerShowText(m_location, m_values.location);
    composerShowText(m_areaPort, m_values.location);
    composerShowText(m_dates, m_values.dates);
    composerShowText(m_pay, m_values.pay);
    composerShowText(m_title, m_values.title);
    // Only the displayed text is cut to kDescriptionLength. With signals blocked, m_values keeps
    // the full description, which check() then measures.
    if (m_description->toPlainText() != m_values.description) {
        const QSignalBlocker blocker(m_description);
        m_description->setPlainText(leftWholeCharacters(m_values.description, kDescriptionLength));
    }
    for (QLineEdit* field : m_detailFields)
        composerShowText(field, m_values.details.value(field->property("detailField").toString()));
    for (QCheckBox* tick : m_ticks) {
        // Any tick whose "selection" is not "composerCertificates" is looked up among the language
        // keys.
        const QStringList& keys = tick->property("selection") == QStringLiteral("composerCertificates")
            ? m_values.certificateKeys
            : m_values.languageKeys;
        const QSignalBlocker blocker(tick);
        tick->setChecked(keys.contains(tick->property("key").toString()));
    }
    m_certificatesCount->setText(
        ListingComposerRules::certificatesCount(int(m_values.certificateKeys.size()), m_language));
    m_languagesCount->setText(ListingComposerRules::languagesCount(int(m_values.languageKeys.size()), m_language));

    {
        const QSignalBlocker blocker(m_availability);
        // The loading flag keeps the box ticked while the days are still on their way.
        m_availability->setChecked(m_availabilityLoading || !m_values.availability.isEmpty());
    }
    m_availability->setEnabled(!m_availabilityLoading);
    m_save->setEnabled(!m_availabilityLoading);
    m_errorLabel->setText(m_error.value_or(QString()));
    m_errorLabel->setVisible(m_error.has_value());
    refreshTexts();
}

// Words the captions for three cases, tested in order: seeking work, offering a crew post, and
// everything else. The title differs only for an offer.
void ListingComposerDialog::refreshTexts()
{
    const bool seeking = m_values.isSeekingWork();
    const bool offer = m_values.isCrewOffer();
    // With the area "other" the place is required, as check() refuses a blank one, so this caption
    // lacks the "(optional)" of the other branch.
    if (m_values.areaKey == QLatin1String("other")) {
        m_locationCaption->setText(pickText(m_language, "Η δική σου περιοχή ή λιμάνι", "Your area or port"));
        m_location->setPlaceholderText(pickText(m_language, "π.χ. Γαλαξίδι", "e.g. Galaxidi"));
    } else {
        m_locationCaption->setText(
            pickText(m_language, "Συγκεκριμένο λιμάνι (προαιρετικά)", "Specific port (optional)"));
        // Clears the example left over from a time when the area was "other".
        m_location->setPlaceholderText(QString());
    }
    m_datesCaption->setText(seeking ? pickText(m_language, "Ημερομηνίες διαθεσιμότητας", "Availability dates")
                                : offer ? pickText(m_language, "Ημερομηνίες απασχόλησης", "Employment dates")
                                        : pickText(m_language, "Ημερομηνίες / διάρκεια", "Dates / duration"));
    m_payCaption->setText(
        seeking ? pickText(m_language, "Επιθυμητή αμοιβή (προαιρετικά)", "Expected pay (optional)")
            : offer ? pickText(m_language, "Προσφερόμενη αμοιβή (προαιρετικά)", "Offered pay (optional)")
                    : pickText(m_language, "Τιμή ή προϋπολογισμός (προαιρετικά)", "Price or budget (optional)"));
    m_titleCaption->setText(offer ? pickText(m_language, "Τίτλος θέσης", "Job title")
                                  : pickText(m_language, "Τίτλος αγγελίας", "Listing title"));
    m_descriptionCaption->setText(seeking
                                      ? pickText(m_language, "Σύντομη επαγγελματική παρουσίαση", "Professional summary")
                                      : offer ? pickText(m_language, "Περιγραφή θέσης", "Job description")
                                              : pickText(m_language, "Περιγραφή", "Description"));
    // Screen readers get the same words as the captions, so this has to come after all of them are
    // set.
    m_title->setAccessibleName(m_titleCaption->text());
    m_description->setAccessibleName(m_descriptionCaption->text());
    m_dates->setAccessibleName(m_datesCaption->text());
    m_pay->setAccessibleName(m_payCaption->text());
    m_location->setAccessibleName(m_locationCaption->text());
}

} // namespace pelorin
