// The company expenses screen's PDF report: its two buttons and the export behind them.
#include "app/companies/company_expenses_screen.h"
#include "app/ui/button_text.h"

#include "app/companies/company_expense_report.h"
#include "app/companies/company_expense_report_pdf.h"
#include "app/core/clock.h"
#include "app/core/errors.h"
#include "app/core/texts.h"
#include "app/finance/personal_finance_icons.h"
#include "app/print/report_email_share.h"
#include "app/ui/app_theme.h"
#include "app/ui/screen_guard.h"
#include "app/ui/transient_bar.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <coroutine>

namespace pelorin {

namespace {

// Resumes, from the event loop, once a read of the screen has ended or the screen is
// gone: a wait on the signal alone would never end for a screen closed meanwhile.
class CompanyExportWait {
public:
    // The screen has to exist when the wait begins, because both connections are made on it.
    explicit CompanyExportWait(CompanyExpensesScreen* screen) : m_screen(screen) { }

    // Always suspends, so the caller has to test first whether there is anything to wait for.
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle)
    {
        // Whichever signal comes first drops both connections, so the handle is resumed once;
        // resuming it a second time would be undefined behaviour. Using this is valid here, as the
        // awaiter lives in the suspended coroutine's frame until the resume.
        const auto resume = [this, handle] {
            QObject::disconnect(m_settled);
            QObject::disconnect(m_gone);
            // Queued, so the coroutine goes on after the signal's emission, or the screen's
            // destruction, has finished. The application object receives the call because Qt drops
            // calls queued for an object that is destroyed.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [handle] { handle.resume(); }, Qt::QueuedConnection);
        };
        m_settled = QObject::connect(m_screen, &CompanyExpensesScreen::loadSettled, resume);
        m_gone = QObject::connect(m_screen, &QObject::destroyed, resume);
    }
    // Doesn't tell which of the two signals came; the caller finds out from its guard.
    void await_resume() const noexcept { }

private:
    CompanyExpensesScreen* m_screen;
    QMetaObject::Connection m_settled;
    QMetaObject::Connection m_gone;
};

} // namespace

QWidget* CompanyExpensesScreen::reportButtons(QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* download = new QPushButton(personalSignIcon(PersonalSign::Pdf, 18, theme.scheme.onPrimary),
                                     buttonText(text("Λήψη PDF", "Download PDF")), box);
    download->setObjectName(QStringLiteral("companyDownloadPdfButton"));
    download->setCursor(Qt::PointingHandCursor);
    // The returned task is dropped: a QCoro task starts at once and runs on without its object.
    connect(download, &QPushButton::clicked, this, [this] { exportCompanyPdf(false); });
    row->addWidget(download);
    auto* email = new QPushButton(personalSignIcon(PersonalSign::Email, 18, theme.scheme.primary),
                                  buttonText(text("Εξαγωγή PDF σε email", "Email PDF report")), box);
    email->setObjectName(QStringLiteral("companyEmailPdfButton"));
    email->setProperty("outlined", true);
    email->setCursor(Qt::PointingHandCursor);
    connect(email, &QPushButton::clicked, this, [this] { exportCompanyPdf(true); });
    row->addWidget(email);
    row->addStretch(1);
    return box;
}

QCoro::Task<> CompanyExpensesScreen::exportCompanyPdf(bool email)
{
    ScreenGuard guard(this);
    // The companies' arrival selects the first and reads its overview: the report follows that.
    while (m_overviewReads > 0 || !m_companiesDone) {
        // One settled read may not be enough, as another can be running or the companies still
        // missing, so the loop tests both again. The guard comes before that test, since the test
        // reads members that are gone with the screen.
        co_await CompanyExportWait(this);
        if (!guard.ok())
            co_return;
    }
    // Kept for the whole export, so the report, the mail texts and an error message share one
    // language even if the screen's changes during the wait.
    const QString language = m_language;
    const QString failed = text("Αποτυχία εξαγωγής", "Export failed") + QStringLiteral(": ");
    // The text of the read that failed is already in the screen's language.
    if (m_overviewError || !m_data) {
        // Without a stored error the data is simply absent, and the general text stands in.
        TransientBar::show(
            this,
            failed
                + m_overviewError.value_or(text("Δεν ήταν δυνατή η φόρτωση των εξόδων.", "Could not load expenses.")));
        co_return;
    }
    try {
        // Built from the data and filters the screen already holds, without a new read. Nothing is
        // awaited up to the finished bytes, so both stay the same while the report is made.
        const CompanyReportContent content = CompanyExpenseReport::content(
            *m_data, m_filters, m_selected, m_companies, Clock::instance().now().date().year(), language);
        const QByteArray bytes = CompanyExpenseReportPdf::render(content, language);
        // The bytes and the content live in this coroutine's frame and so last until the delivery
        // has ended.
        QCoro::Task<> sharing = ReportEmailShare::deliverPdf(
            email, bytes, content.fileName,
            pickText(language, "Επισυνάπτεται η αναφορά εταιρικών εξόδων.", "Company expense report attached."),
            pickText(language, "Εταιρικά έξοδα - ", "Company expenses - ") + content.companyLabel, language);
        co_await std::move(sharing);
    } catch (const std::exception& error) {
        // The message was prepared before the wait, so just showing it needs the screen; if that
        // has closed, the failure passes silently.
        if (guard.ok())
            TransientBar::show(this, failed + errorText(error, language));
    }
}

} // namespace pelorin
