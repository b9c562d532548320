/*
 * Runs a form's write between setSaving(true) and setSaving(false), then closes the page or shows
 * the refusal.
 */
#include "app/companies/company_form_saving.h"

#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/ui/screen_guard.h"
#include "app/ui/transient_bar.h"

namespace pelorin {

QCoro::Task<> companySaveAndClose(CompanyFormSaving form, std::function<QCoro::Task<>()> write)
{
    ScreenGuard guard(form.page);
    form.setSaving(true);
    try {
        QCoro::Task<> writing = write();
        co_await std::move(writing);
        if (!guard.ok())
            co_return;
        form.setSaving(false);
        form.close();
        co_return;
    } catch (const std::exception& error) {
        // Logged even if the page is gone: the coroutine owns its copy of form, while the page
        // itself needs the guard.
        debugLine(form.failureLog + errorText(error));
        if (guard.ok())
            TransientBar::show(form.page, form.refusal(error));
    }
    if (guard.ok())
        form.setSaving(false);
}

} // namespace pelorin
