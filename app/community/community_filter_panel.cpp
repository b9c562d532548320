/*
 * Shows a board filter as a panel of controls and turns what the user does into edits of it.
 * m_filter is the single source of truth: handlers pass an edit to change(), which applies it,
 * brings the controls in line through showFilter() and emits changed(). build() makes the widgets
 * anew for each language or theme and fills them from m_filter, so a rebuild loses no choice. The
 * mode selects the contents: category chips on the general board, or the fuller set from
 * buildJobsControls() on the jobs board.
 */
#include "app/community/community_filter_panel.h"

#include "app/community/community_date_range_dialog.h"
#include "app/community/community_filter_controls.h"
#include "app/core/clock.h"
#include "app/core/language_controller.h"
#include "app/core/texts.h"
#include "app/maritime_cv/listing_options.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/chip_flow_layout.h"
#include "app/ui/discard_later.h"
#include "app/ui/plain_label.h"
#include "app/ui/screen_guard.h"
#include "app/ui/theme_controller.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace pelorin {

namespace {

// In jobs mode this key picks the role list, whatever category the filter holds.
const QString kFilterPanelCrew = QStringLiteral("crew");

// The categories that have a chip, each with its sign; crew has its own board.
const std::vector<std::pair<QString, CommunitySign>>& filterPanelChipCategories()
{
    // The order here is the order of the chips on screen, after "All". The list is built once, on
    // first use, and holds keys and not labels, so it serves both languages.
    static const std::vector<std::pair<QString, CommunitySign>> chips = {
        {QStringLiteral("freelancers"), CommunitySign::Tools},
        {QStringLiteral("technical"), CommunitySign::Wrench},
        {QStringLiteral("charters"), CommunitySign::Sailing},
        {QStringLiteral("discussion"), CommunitySign::SpeechBubbles},
    };
    return chips;
}

// The first entry carries an empty value, which stands for no restriction; it is also the entry
// communityFilterShowValue() falls back to. With byGreekLabel the value is the option's Greek text
// even when the label is shown in English, so callers must compare and store that text and not the
// key.
std::vector<CommunityFilterEntry> filterPanelOptionEntries(const QString& allText, const ListingOptions& options,
                                                           const QString& language, bool byGreekLabel = false)
{
    std::vector<CommunityFilterEntry> entries = {{allText, QString()}};
    for (const ListingOption& option : options)
        entries.emplace_back(option.label(language), byGreekLabel ? option.greek : option.key);
    return entries;
}

// A caption above its control, as one block of the panel's column.
QWidget* filterPanelField(QWidget* caption, QWidget* control, QWidget* parent)
{
    auto* field = new QWidget(parent);
    auto* column = new QVBoxLayout(field);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    // Both widgets move under the field, so hiding or showing the field takes the caption and the
    // control with it. showRoles() relies on this for the role filter.
    caption->setParent(field);
    control->setParent(field);
    column->addWidget(caption);
    column->addWidget(control);
    return field;
}

// Two fields side by side, sharing the width equally.
void filterPanelPair(QVBoxLayout* column, QWidget* left, QWidget* right)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(left, 1);
    row->addWidget(right, 1);
    column->addLayout(row);
}

} // namespace

CommunityFilterPanel::CommunityFilterPanel(const CommunityBoardMode& mode, const CommunityBoardFilter& filter,
                                           QWidget* parent)
    : QFrame(parent), m_mode(mode), m_filter(filter)
{
    setObjectName(QStringLiteral("communityFilterPanel"));
    setProperty("card", true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 14, 16, 14);
    // Texts and colours are fixed when a widget is made, so either change rebuilds the whole body.
    // The outer layout and m_filter belong to the panel itself and stay.
    connect(&ThemeController::instance(), &ThemeController::changed, this, &CommunityFilterPanel::build);
    connect(&LanguageController::instance(), &LanguageController::changed, this, &CommunityFilterPanel::build);
    build();
}

// Does not emit changed(), so an owner can push a filter in without getting it back as if the user
// had edited it.
void CommunityFilterPanel::setFilter(const CommunityBoardFilter& filter)
{
    m_filter = filter;
    showFilter();
}

void CommunityFilterPanel::build()
{
    // These refer to widgets of the body about to be replaced. Clearing m_roleList matters as
    // well: the new role box starts empty, and showRoles() fills it only when the wanted list
    // differs from the remembered one.
    m_chips.clear();
    m_segments = nullptr;
    m_roleList.clear();
    const QString language = LanguageController::instance().language();
    const AppTheme theme = AppTheme::current();
    // A control may be the sender of the change that rebuilt the panel: let it return first.
    QVBoxLayout* column = renewBody(this, m_body, 12);

    auto* heading = new QHBoxLayout;
    heading->setSpacing(8);
    auto* sign = new QLabel(m_body);
    sign->setPixmap(communitySignPixmap(CommunitySign::Tune, 22, theme.scheme.primary, devicePixelRatioF()));
    heading->addWidget(sign);
    QLabel* title = plainLabel(pickText(language, "Αναζήτηση & φίλτρα", "Search & filters"), 17, 700,
                               theme.scheme.onSurface, m_body);
    title->setObjectName(QStringLiteral("communityFilterTitle"));
    heading->addWidget(title, 1);
    column->addLayout(heading);

    if (!m_mode.jobsMode) {
        auto* chips = new QWidget(m_body);
        auto* flow = new ChipFlowLayout(chips, 8);
        chips->setObjectName(QStringLiteral("communityCategoryChips"));
        QPushButton* all = communityFilterChip(QStringLiteral("communityCategoryChip_all"),
                                               pickText(language, "Όλα", "All"), chips);
        // No category at all means "All"; clicking it also drops the role, through
        // chooseCategory().
        connect(all, &QPushButton::clicked, this, [this] { chooseCategory(std::nullopt); });
        flow->addWidget(all);
        m_chips.insert(QString(), all);
        for (const auto& [key, chipSign] : filterPanelChipCategories()) {
            QPushButton* chip = communityFilterChip(QStringLiteral("communityCategoryChip_") + key,
                                                    listingCategoryName(key, language), chips);
            chip->setIcon(communitySignIcon(chipSign, 18, theme.scheme.primary));
            // A second click on the selected chip goes back to "All". With "technical" selected,
            // clicking it finds the category equal to its key and passes nullopt; clicking
            // "charters" instead passes that key.
            connect(chip, &QPushButton::clicked, this, [this, key = key] {
                chooseCategory(m_filter.category == key ? std::nullopt : std::optional<QString>(key));
            });
            flow->addWidget(chip);
            m_chips.insert(key, chip);
        }
        column->addWidget(chips);
    }

    const QString roleCaption = pickText(language, "Φίλτρο ειδικότητας", "Role filter");
    m_role = communityFilterChoice(QStringLiteral("communityRoleFilter"), roleCaption, {}, m_body);
    // activated() is sent for a choice by the user and not when code sets the index, so refreshing
    // the box from showFilter() does not run this handler.
    connect(m_role, &QComboBox::activated, this, [this](int index) {
        const QString key = m_role->itemData(index).toString();
        // The role is an optional, unlike the area, employment and vessel filters, which hold an
        // empty text for "all". The empty value of the first entry is therefore turned into
        // nullopt.
        change(
            [&](CommunityBoardFilter& f) { f.specialty = key.isEmpty() ? std::nullopt : std::optional<QString>(key); });
    });
    m_roleField = filterPanelField(communityFilterCaption(roleCaption, CommunitySign::Badge, m_body), m_role, m_body);
    column->addWidget(m_roleField);

    // The old pointers belong to the replaced body. In jobs mode they are set again just below;
    // otherwise they stay null, and showFilter() returns before it uses them.
    m_area = m_employment = m_vesselType = m_vesselSize = nullptr;
    m_dateButton = m_clearDates = m_moreButton = nullptr;
    m_datesNote = nullptr;
    m_more = nullptr;
    m_keywords = nullptr;
    if (m_mode.jobsMode)
        buildJobsControls(m_body, column, language);
    // This has to come last, because it touches the controls created above, and the role box gets
    // its entries here.
    showFilter();
}

void CommunityFilterPanel::buildJobsControls(QWidget* body, QVBoxLayout* column, const QString& language)
{
    // A board for those seeking work gets no segments. m_segments then stays null from build(),
    // which is why showFilter() tests it.
    if (!m_mode.seekingWork) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        // Exclusive, so that clicking the selected segment leaves it selected, unlike a category
        // chip. The body owns the group, so it goes away together with its buttons.
        m_segments = new QButtonGroup(body);
        m_segments->setExclusive(true);
        const std::pair<QString, QString> segments[] = {
            {QString(), pickText(language, "Όλα", "All")},
            {QStringLiteral("crew"), pickText(language, "Ζητούνται", "Crew wanted")},
            {QStringLiteral("work"), pickText(language, "Διαθέσιμοι", "Job seekers")}};
        for (const auto& [value, text] : segments) {
            QPushButton* segment = communityFilterChip(
                QStringLiteral("communitySegment_") + (value.isEmpty() ? QStringLiteral("all") : value), text, body);
            // The filter value travels on the button, because showFilter() sees only the group's
            // buttons and has to match each of them to m_filter.segment.
            segment->setProperty("segment", value);
            m_segments->addButton(segment);
            // The value is copied into the handler, since the segments array ends with this
            // function.
            connect(segment, &QPushButton::clicked, this,
                    [this, value = value] { change([&](CommunityBoardFilter& f) { f.segment = value; }); });
            row->addWidget(segment, 1);
        }
        column->addLayout(row);
    }

    const QString areaCaption = pickText(language, "Περιοχή / λιμάνι", "Area / port");
    m_area = communityFilterChoice(
        QStringLiteral("communityAreaFilter"), areaCaption,
        filterPanelOptionEntries(pickText(language, "Όλες οι περιοχές", "All areas"), areaOptions(), language), body);
    connect(m_area, &QComboBox::activated, this, [this](int index) {
        const QString key = m_area->itemData(index).toString();
        change([&](CommunityBoardFilter& f) { f.area = key; });
    });
    QWidget* areaField = filterPanelField(communityFilterCaption(areaCaption, CommunitySign::MapPin, body), m_area,
                                          body);

    // The true passed below makes the Greek label the stored value, so m_filter.employment holds
    // Greek text in either language and still finds its entry after a language switch.
    const QString employmentCaption = pickText(language, "Τύπος απασχόλησης", "Employment type");
    m_employment = communityFilterChoice(QStringLiteral("communityEmploymentFilter"), employmentCaption,
                                         filterPanelOptionEntries(pickText(language, "Όλοι οι τύποι", "All types"),
                                                                  employmentTypeOptions(), language, true),
                                         body);
    connect(m_employment, &QComboBox::activated, this, [this](int index) {
        const QString label = m_employment->itemData(index).toString();
        change([&](CommunityBoardFilter& f) { f.employment = label; });
    });
    filterPanelPair(column, areaField,
                    filterPanelField(communityFilterCaption(employmentCaption, CommunitySign::Briefcase, body),
                                     m_employment, body));

    auto* dates = new QHBoxLayout;
    dates->setSpacing(8);
    // Made without a text: showFilter() writes either the chosen range or the invitation to pick
    // one.
    m_dateButton = new QPushButton(body);
    m_dateButton->setObjectName(QStringLiteral("communityDateRangeButton"));
    m_dateButton->setProperty("outlined", true);
    m_dateButton->setCursor(Qt::PointingHandCursor);
    m_dateButton->setIcon(communitySignIcon(CommunitySign::Calendar, 18, AppTheme::current().scheme.primary));
    connect(m_dateButton, &QPushButton::clicked, this, [this] { pickDateRange(); });
    dates->addWidget(m_dateButton);
    m_clearDates = communityFilterTextButton(QStringLiteral("communityClearDatesButton"),
                                             pickText(language, "Καθαρισμός ημερομηνιών", "Clear dates"),
                                             CommunitySign::Close, body);
    // Once the range is gone, showFilter() hides this button and the note about dates.
    connect(m_clearDates, &QPushButton::clicked, this,
            [this] { change([](CommunityBoardFilter& f) { f.dateRange.reset(); }); });
    dates->addWidget(m_clearDates);
    dates->addStretch(1);
    column->addLayout(dates);
    m_datesNote = plainLabel(pickText(language, "Το φίλτρο χρησιμοποιεί τις ημερομηνίες που δηλώθηκαν στην αγγελία.",
                                      "The filter uses the dates declared in the listing."),
                             12, 400, AppTheme::current().scheme.onSurfaceVariant, body);
    m_datesNote->setObjectName(QStringLiteral("communityDatesNote"));
    column->addWidget(m_datesNote);

    m_moreButton = communityFilterTextButton(QStringLiteral("communityMoreFiltersButton"),
                                             pickText(language, "Περισσότερα φίλτρα", "More filters"),
                                             CommunitySign::Tune, body);
    // Whether the section is open is part of the filter, so it survives a rebuild and a toggle
    // emits changed() like any other edit. Folding it hides the controls and leaves the vessel and
    // keyword values in m_filter as they were.
    connect(m_moreButton, &QPushButton::clicked, this,
            [this] { change([](CommunityBoardFilter& f) { f.moreFilters = !f.moreFilters; }); });
    column->addWidget(m_moreButton, 0, Qt::AlignLeft);

    // The extra controls share this one container so that showFilter() can show or hide them with
    // a single call.
    m_more = new QWidget(body);
    m_more->setObjectName(QStringLiteral("communityMoreFilters"));
    auto* more = new QVBoxLayout(m_more);
    more->setContentsMargins(0, 0, 0, 0);
    more->setSpacing(12);
    const QString typeCaption = pickText(language, "Τύπος σκάφους", "Vessel type");
    m_vesselType = communityFilterChoice(
        QStringLiteral("communityVesselTypeFilter"), typeCaption,
        filterPanelOptionEntries(pickText(language, "Όλοι οι τύποι", "All vessel types"), vesselTypeOptions(),
                                 language),
        m_more);
    connect(m_vesselType, &QComboBox::activated, this, [this](int index) {
        const QString key = m_vesselType->itemData(index).toString();
        change([&](CommunityBoardFilter& f) { f.vesselType = key; });
    });
    QWidget* typeField = filterPanelField(communityFilterCaption(typeCaption, CommunitySign::Sailing, m_more),
                                          m_vesselType, m_more);
    const QString sizeCaption = pickText(language, "Μέγεθος σκάφους", "Vessel size");
    m_vesselSize = communityFilterChoice(
        QStringLiteral("communityVesselSizeFilter"), sizeCaption,
        filterPanelOptionEntries(pickText(language, "Όλα τα μεγέθη", "All sizes"), vesselSizeOptions(), language),
        m_more);
    connect(m_vesselSize, &QComboBox::activated, this, [this](int index) {
        const QString key = m_vesselSize->itemData(index).toString();
        change([&](CommunityBoardFilter& f) { f.vesselSize = key; });
    });
    filterPanelPair(
        more, typeField,
        filterPanelField(communityFilterCaption(sizeCaption, CommunitySign::Sailing, m_more), m_vesselSize, m_more));
    const QString keywordsCaption = pickText(language, "Λέξεις-κλειδιά (προαιρετικά)", "Keywords (optional)");
    m_keywords = new QLineEdit(m_more);
    m_keywords->setObjectName(QStringLiteral("communityKeywordsField"));
    m_keywords->setAccessibleName(keywordsCaption);
    m_keywords->setPlaceholderText(keywordsCaption);
    m_keywords->setMinimumHeight(40);
    m_keywords->addAction(communitySignIcon(CommunitySign::Search, 18, AppTheme::current().scheme.onSurfaceVariant),
                          QLineEdit::LeadingPosition);
    // textChanged() reports each keystroke, so changed() is emitted while the user types. It also
    // fires for text set by code, which is why showFilter() blocks the field's signals before
    // writing to it.
    connect(m_keywords, &QLineEdit::textChanged, this,
            [this](const QString& text) { change([&](CommunityBoardFilter& f) { f.keywords = text; }); });
    more->addWidget(m_keywords);
    column->addWidget(m_more);

    QPushButton* clear = communityFilterTextButton(QStringLiteral("communityClearFiltersButton"),
                                                   pickText(language, "Καθαρισμός φίλτρων", "Clear filters"),
                                                   CommunitySign::Reset, body);
    // Which fields are reset is decided by cleared(). The controls need no separate reset, as
    // change() refreshes them from the new filter.
    connect(clear, &QPushButton::clicked, this, [this] { change([](CommunityBoardFilter& f) { f = f.cleared(); }); });
    column->addWidget(clear, 0, Qt::AlignRight);
}

// The order matters: a listener of changed() finds the filter edited and the controls already
// matching it. The edit runs before this returns and is not kept, so callers may capture locals by
// reference.
void CommunityFilterPanel::change(const std::function<void(CommunityBoardFilter&)>& edit)
{
    edit(m_filter);
    showFilter();
    emit changed();
}

void CommunityFilterPanel::chooseCategory(const std::optional<QString>& category)
{
    change([&](CommunityBoardFilter& f) {
        f.category = category;
        // The roles offered depend on the category, so a role kept from the previous one could go
        // on narrowing the results with no matching entry in the box. It is dropped in the same
        // edit, which gives listeners one signal and not two.
        f.specialty.reset();
    });
}

void CommunityFilterPanel::showRoles()
{
    // Jobs mode uses the crew list; elsewhere the category names the list, and no category gives
    // an empty name. Then there are no keys and the whole field is hidden, as it is for a category
    // without roles.
    const QString list = m_mode.jobsMode ? kFilterPanelCrew : m_filter.category.value_or(QString());
    const QStringList keys = list.isEmpty() ? QStringList() : listingSpecialties(list);
    m_roleField->setVisible(!keys.isEmpty());
    // The box is refilled only when the list changes, as from "technical" to "charters". Other
    // edits, such as a keystroke in the keywords field, keep the entries and just select the
    // current one.
    if (list != m_roleList) {
        m_roleList = list;
        const QString language = LanguageController::instance().language();
        // Clearing and adding items moves the current index, so the signals are held back until
        // the list is complete.
        const QSignalBlocker quiet(m_role);
        m_role->clear();
        m_role->addItem(pickText(language, "Όλες οι ειδικότητες", "All roles"), QString());
        for (const QString& key : keys)
            m_role->addItem(listingSpecialtyName(key, language), key);
    }
    communityFilterShowValue(m_role, m_filter.specialty.value_or(QString()));
}

void CommunityFilterPanel::showFilter()
{
    // A click has already toggled the chip by itself, so the state is set again from the filter.
    // Clicking "All" while it is selected unchecks it, and this loop checks it again. The handlers
    // listen to clicked(), which setChecked() does not send, so nothing loops back.
    for (auto it = m_chips.begin(); it != m_chips.end(); ++it) {
        // The "All" chip is keyed by the empty text.
        const bool selected = it.key().isEmpty() ? !m_filter.category : m_filter.category == it.key();
        it.value()->setChecked(selected);
    }
    showRoles();
    if (!m_mode.jobsMode)
        return;
    if (m_segments) {
        // Qt ignores unchecking the checked button of an exclusive group, so it is the
        // setChecked(true) on the matching segment that releases the old one. Going from "All" to
        // "crew", the first call has no effect and the second moves the selection.
        for (QAbstractButton* segment : m_segments->buttons())
            segment->setChecked(segment->property("segment").toString() == m_filter.segment);
    }
    communityFilterShowValue(m_area, m_filter.area);
    communityFilterShowValue(m_employment, m_filter.employment);
    const QString language = LanguageController::instance().language();
    m_dateButton->setText(buttonText(m_filter.dateRange
                                         ? communityDateRangeText(*m_filter.dateRange)
                                         : pickText(language, "Επιλογή ημερομηνιών (από – έως)", "Select date range")));
    m_clearDates->setVisible(m_filter.dateRange.has_value());
    m_datesNote->setVisible(m_filter.dateRange.has_value());
    m_moreButton->setIcon(communitySignIcon(m_filter.moreFilters ? CommunitySign::Collapse : CommunitySign::Tune, 18,
                                            AppTheme::current().scheme.primary));
    m_more->setVisible(m_filter.moreFilters);
    communityFilterShowValue(m_vesselType, m_filter.vesselType);
    communityFilterShowValue(m_vesselSize, m_filter.vesselSize);
    // During typing the filter has just taken its text from the field, so the two are equal and
    // the field is left alone. Setting the text anyway would move the cursor to the end, which
    // would disturb an edit in the middle of a word.
    if (m_keywords->text() != m_filter.keywords) {
        const QSignalBlocker quiet(m_keywords);
        m_keywords->setText(m_filter.keywords);
    }
}

QCoro::Task<> CommunityFilterPanel::pickDateRange()
{
    // The panel may go away while the dialog is open, so the guard is taken before the wait and
    // asked before any member is used.
    ScreenGuard guard(this);
    // The days offered are worked out from today's date at each opening, not once when the panel
    // is built.
    const CommunityDateRange bounds = communityDateRangeBounds(Clock::instance().now().date());
    QCoro::Task<std::optional<CommunityDateRange>> picking = CommunityDateRangeDialog::pick(
        this, bounds.start, bounds.end, m_filter.dateRange);
    const std::optional<CommunityDateRange> picked = co_await std::move(picking);
    // A cancelled dialog leaves the present range as it was; removing a range is left to the clear
    // buttons.
    if (!guard.ok() || !picked)
        co_return;
    // The edit goes to the filter as it is now, so a language or theme switch during the wait does
    // no harm: change() refreshes whichever controls exist at this point.
    change([&](CommunityBoardFilter& f) { f.dateRange = picked; });
}

} // namespace pelorin
