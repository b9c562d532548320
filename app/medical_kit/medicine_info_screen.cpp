/*
 * Shows one catalogue item as a read-only page. The constructor builds the frame, draws the page
 * once with no row, and starts an asynchronous read; when that read ends, the row is kept and the
 * page is drawn again. Drawing depends on the kept row, the code and the language alone, so a
 * theme change redraws through the same path without a second read.
 */
#include "app/medical_kit/medicine_info_screen.h"

#include "app/medical_kit/medical_kit_records.h"
#include "app/medical_kit/medical_kit_route_names.h"
#include "app/medical_kit/medicine_info_sections.h"
#include "app/store/account_database.h"
#include "app/store/account_database_context.h"
#include "app/ui/app_theme.h"
#include "app/ui/centred_list.h"
#include "app/ui/loading_body.h"
#include "app/ui/nautical_app_bar.h"
#include "app/ui/page_frame.h"
#include "app/ui/plain_label.h"
#include "app/ui/screen_guard.h"
#include "app/ui/theme_controller.h"

#include <QLabel>
#include <QVBoxLayout>

namespace pelorin {

QWidget* MedicineInfoScreen::fromRoute(const QVariant& arguments)
{
    const MedicineInfoArguments page = MedicineInfoArguments::fromMap(arguments.toMap());
    return new MedicineInfoScreen(page.language, page.code, page.name);
}

MedicineInfoScreen::MedicineInfoScreen(QString language, QString code, QString name, QWidget* parent)
    : QWidget(parent), m_language(std::move(language)), m_code(std::move(code))
{
    setObjectName(QStringLiteral("medicineInfoScreen"));
    const PageFrame frame = addPageFrame(this, 820, QMargins(16, 16, 16, 32));
    // Uses m_code because the parameter code was already moved from in the initialiser list. The
    // name goes into the title and is not kept.
    frame.bar->setTitle(m_code + QStringLiteral(" - ") + name);
    m_list = frame.list;
    connect(&ThemeController::instance(), &ThemeController::changed, this, &MedicineInfoScreen::rebuild);
    rebuild();
    // Started after the first rebuild so that the busy bar is there while the read is pending. The
    // returned task is not awaited, which is why load catches its own exceptions.
    load();
}

QCoro::Task<> MedicineInfoScreen::load()
{
    // The widget can be destroyed while the read is suspended, so the guard is asked after the
    // co_await and before m_row or the list is touched.
    ScreenGuard guard(this);
    try {
        QCoro::Task<std::optional<Row>> reading = MedicalKitRecords::getMedicalCatalogItem(
            AccountDatabaseContext::of(this), m_code);
        std::optional<Row> row = co_await std::move(reading);
        if (!guard.ok())
            co_return;
        m_row = std::move(row);
    } catch (const std::exception&) {
        // Not reported: the page keeps its busy bar, as for a code without a row.
        co_return;
    }
    rebuild();
}

void MedicineInfoScreen::rebuild()
{
    // Each rebuild starts from an empty list; otherwise a theme change would append a second copy
    // of the sections. The labels take their colours when they are made, so they have to be made
    // again.
    m_list->clear();
    QVBoxLayout* column = m_list->column();
    QWidget* page = m_list->widget();
    if (!m_row) {
        column->addWidget(buildLoadingBody(page));
        return;
    }
    const AppTheme theme = AppTheme::current();
    const MedicineInfoPage info = medicineInfoPage(*m_row, m_code, m_language);
    column->setSpacing(6);
    QLabel* headline = plainLabel(info.headline, 20, 700, theme.scheme.onSurface, page);
    headline->setObjectName(QStringLiteral("infoHeadline"));
    column->addWidget(headline);
    for (const MedicineInfoSection& section : info.sections) {
        column->addSpacing(10);
        QLabel* title = plainLabel(section.title, 15, 700, theme.scheme.onSurface, page);
        title->setObjectName(QStringLiteral("infoSectionTitle"));
        column->addWidget(title);
        QLabel* body = plainLabel(section.text, 14, 400, theme.scheme.onSurfaceVariant, page);
        body->setObjectName(QStringLiteral("infoSectionText"));
        body->setTextInteractionFlags(Qt::TextSelectableByMouse);
        column->addWidget(body);
    }
    // Takes up the spare height so that a short page stays at the top.
    column->addStretch(1);
}

} // namespace pelorin
