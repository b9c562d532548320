/*
 * Lays out two PDF buttons in a row and turns a click on either into the signal exportRequested,
 * with false for download and true for email. The export itself is left to whoever listens.
 */
#include "app/companies/company_expenses_report_buttons.h"

#include "app/core/texts.h"
#include "app/finance/personal_finance_icons.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace pelorin {

// The language is used only here for the captions and is not kept, so another language needs a new
// widget.
CompanyExpensesReportButtons::CompanyExpensesReportButtons(const QString& language, QWidget* parent) : QWidget(parent)
{
    const AppTheme theme = AppTheme::current();
    QWidget* box = this;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* download = new QPushButton(personalSignIcon(PersonalSign::Pdf, 18, theme.scheme.onPrimary),
                                     buttonText(pickText(language, "Λήψη PDF", "Download PDF")), box);
    download->setObjectName(QStringLiteral("companyDownloadPdfButton"));
    download->setCursor(Qt::PointingHandCursor);
    connect(download, &QPushButton::clicked, this, [this] { emit exportRequested(false); });
    row->addWidget(download);
    auto* email = new QPushButton(personalSignIcon(PersonalSign::Email, 18, theme.scheme.primary),
                                  buttonText(pickText(language, "Εξαγωγή PDF σε email", "Email PDF report")), box);
    email->setObjectName(QStringLiteral("companyEmailPdfButton"));
    // The outlined look goes with an icon in the primary colour, where the download button's icon
    // uses onPrimary.
    email->setProperty("outlined", true);
    email->setCursor(Qt::PointingHandCursor);
    connect(email, &QPushButton::clicked, this, [this] { emit exportRequested(true); });
    row->addWidget(email);
    // The stretch takes the spare width, which keeps both buttons together at the start of the
    // row.
    row->addStretch(1);
}

} // namespace pelorin
