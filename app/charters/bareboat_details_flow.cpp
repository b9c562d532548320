/*
 * Carries one check-in or check-out through reading, asking, saving and the steps that follow a
 * save. The form read from the records goes into the dialog, and the form the dialog returns goes
 * to the save. A failed read or save is logged, shown on a bar and ends the run, and so does a
 * cancelled dialog, without a message. Widgets can disappear during each wait, so they are tested
 * again before later use.
 */
#include "app/charters/bareboat_details_flow.h"

#include "app/charters/bareboat_details_dialog.h"
#include "app/charters/bareboat_details_records.h"
#include "app/charters/charter_page.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/texts.h"
#include "app/store/account_database.h"
#include "app/ui/screen_guard.h"
#include "app/ui/transient_bar.h"

#include <QPointer>

namespace pelorin {

namespace {

// The bar of the editor while it is open, else that of the page.
void bareboatShowFailure(QWidget* over, QWidget* page, const QString& text)
{
    // With both widgets gone nothing is shown, and the debug line written by the caller is then
    // the only trace of the failure.
    if (over)
        TransientBar::show(over, text);
    else if (page)
        TransientBar::show(page, text);
}

} // namespace

QCoro::Task<> editBareboatDetails(QWidget* over, CharterPage* page, AccountDatabase& records, QString charterUuid,
                                  bool checkout, QString language,
                                  std::function<void(const BareboatCleaning&)> onCleaningSaved)
{
    ScreenGuard guard(over);
    // A QPointer turns null when its widget is destroyed, so the code after the save can tell
    // whether the editor still exists. The raw pointer over would dangle there.
    QPointer<QWidget> editor(over);
    // The page is a part of its widget: while the widget lives, so does the page.
    QPointer<QWidget> screen(page ? page->pageWidget() : nullptr);
    std::optional<BareboatDetailsForm> opened;
    try {
        QCoro::Task<BareboatDetailsForm> reading = BareboatDetailsRecords::open(records, charterUuid, checkout,
                                                                                language);
        opened = co_await std::move(reading);
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Bareboat details did not open: ") + errorText(error));
        if (guard.ok())
            TransientBar::show(over, errorText(error, language));
        co_return;
    }
    // The dialog is about to be placed over the editor, so the guard is asked again after the wait
    // for the database.
    if (!guard.ok())
        co_return;
    QCoro::Task<std::optional<BareboatDetailsForm>> asking = BareboatDetailsDialog::ask(over, std::move(*opened));
    const std::optional<BareboatDetailsForm> form = co_await std::move(asking);
    if (!form)
        co_return;

    BareboatDetailsSaved saved;
    try {
        QCoro::Task<BareboatDetailsSaved> saving = BareboatDetailsRecords::save(records, *form);
        saved = co_await std::move(saving);
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Bareboat details not saved: ") + errorText(error));
        bareboatShowFailure(
            editor, screen,
            pickText(language, "Η παράδοση/επιστροφή δεν αποθηκεύτηκε: ", "Check-in/check-out not saved: ")
                + errorText(error, language));
        co_return;
    }
    // The readings reach the boat's crew workspace; only the own database has one to publish.
    if (screen && saved.boatId && !records.sharedProjection()) {
        QCoro::Task<> publishing = page->syncCharterMeters(saved.boatId);
        co_await std::move(publishing);
    }
    // The cleaning values exist only after a check-out. The editor is tested because it may have
    // closed during the save or the publishing, and the callback because calling an empty
    // std::function throws.
    if (checkout && saved.cleaning && onCleaningSaved && editor)
        onCleaningSaved(*saved.cleaning);
}

} // namespace pelorin
