/*
 * Shows a PDF held in memory and offers to print it or save it as a file. The constructor needs a
 * document view from the media module and throws without one, so a finished page has a view.
 * print() and share() are coroutines started by the buttons, working on the same bytes and title.
 * Each catches its own errors and shows them only while its guard still holds.
 */
#include "app/maritime_cv/maritime_cv_pdf_viewer_page.h"

#include "app/boats/media_module.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/file_picker.h"
#include "app/core/printing.h"
#include "app/core/texts.h"
#include "app/ui/button_text.h"
#include "app/ui/nautical_app_bar.h"
#include "app/ui/plain_label.h"
#include "app/ui/screen_guard.h"
#include "app/ui/transient_bar.h"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

constexpr int kReadingWidth = 900;

} // namespace

MaritimeCvPdfViewerPage::MaritimeCvPdfViewerPage(QByteArray bytes, QString title, const QString& language)
    : m_bytes(std::move(bytes)), m_title(std::move(title)), m_language(language)
{
    setObjectName(QStringLiteral("maritimeCvPdfViewer"));
    const MediaModule* media = MediaModule::load();
    // Reads the member, not the parameter, which has already been moved from. A module that did
    // not load and a module that gives no view end in the same error.
    QWidget* view = media ? media->pdfDocumentView(m_bytes, this) : nullptr;
    if (!view)
        throw AppError(QStringLiteral("The PDF cannot be shown."), QStringLiteral("Το PDF δεν μπορεί να εμφανιστεί."));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    auto* bar = new NauticalAppBar(this);
    bar->setTitle(m_title);
    page->addWidget(bar);

    auto* tools = new QWidget(this);
    tools->setObjectName(QStringLiteral("cvPdfViewerTools"));
    auto* row = new QHBoxLayout(tools);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(10);
    row->addWidget(plainLabel(pickText(language, "Χαρτί", "Paper"), 14, 500, &ColorScheme::onSurfaceVariant, tools));
    m_paper = new QComboBox(tools);
    m_paper->setObjectName(QStringLiteral("cvPdfPaper"));
    // The label is for the user and the second value is what paper() returns. A combo box selects
    // the first item it is given, so A4 is the paper until the user picks another.
    m_paper->addItem(QStringLiteral("A4"), QStringLiteral("a4"));
    m_paper->addItem(QStringLiteral("Letter"), QStringLiteral("letter"));
    m_paper->setMinimumHeight(40);
    m_paper->setMinimumWidth(120);
    row->addWidget(m_paper);
    row->addStretch(1);
    auto* share = new QPushButton(buttonText(pickText(language, "Κοινοποίηση", "Share")), tools);
    share->setObjectName(QStringLiteral("cvPdfShare"));
    share->setProperty("outlined", true);
    auto* print = new QPushButton(buttonText(pickText(language, "Εκτύπωση", "Print")), tools);
    print->setObjectName(QStringLiteral("cvPdfPrint"));
    for (QPushButton* button : {share, print}) {
        button->setMinimumHeight(40);
        button->setCursor(Qt::PointingHandCursor);
        row->addWidget(button);
    }
    page->addWidget(tools);
    // A page as wide as a wide window is too large to read: the pages keep a reading width.
    auto* centred = new QHBoxLayout;
    centred->setContentsMargins(16, 0, 16, 0);
    // In a window 1400 wide the margins leave 1368, the view takes 900 and the remaining 468 are
    // split into 234 on either side. A narrower window gives the view all the width between the
    // margins.
    view->setMaximumWidth(kReadingWidth);
    centred->addWidget(view, 1);
    page->addLayout(centred, 1);
    // The local buttons hide the methods of the same name, hence this->. Nobody awaits the
    // returned tasks, so an exception that left print() or share() would reach no one.
    connect(print, &QPushButton::clicked, this, [this] { this->print(); });
    connect(share, &QPushButton::clicked, this, [this] { this->share(); });
}

QString MaritimeCvPdfViewerPage::paper() const
{
    return m_paper->currentData().toString();
}

QCoro::Task<> MaritimeCvPdfViewerPage::print()
{
    ScreenGuard guard(this);
    try {
        QCoro::Task<bool> printing = Printing::printPdf(m_bytes, m_title, paper());
        // The result is not used; only an exception leads to a message.
        co_await std::move(printing);
    } catch (const std::exception& error) {
        if (guard.ok())
            showError(error);
    }
}

QCoro::Task<> MaritimeCvPdfViewerPage::share()
{
    ScreenGuard guard(this);
    // A name kept by another device may carry a folder separator; the file keeps a plain name.
    QString fileName = m_title;
    // "Deck/CV" becomes "Deck_CV.pdf", while "CV.PDF" keeps its ending because the check ignores
    // letter case. Only this copy changes; the title in the bar stays.
    fileName.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    if (!fileName.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        fileName += QStringLiteral(".pdf");
    try {
        // The desktop's share is a save where the user chooses; the user is told where it went.
        QCoro::Task<std::optional<QString>> saving = FilePicker::saveFile(
            m_bytes, fileName, pickText(m_language, "Αποθήκευση βιογραφικού PDF", "Save CV PDF"),
            QStringLiteral("cvPdf"));
        const std::optional<QString> place = co_await std::move(saving);
        // Without a place there is nothing to report, so the page stays quiet.
        if (place && guard.ok())
            TransientBar::show(
                this, pickText(m_language, "✅ Αποθηκεύτηκε: ", "✅ Saved: ") + QDir::toNativeSeparators(*place));
    } catch (const std::exception& error) {
        if (guard.ok())
            showError(error);
    }
}

void MaritimeCvPdfViewerPage::showError(const std::exception& error)
{
    TransientBar::show(
        this, pickText(m_language, "Σφάλμα PDF", "PDF error") + QStringLiteral(": ") + errorText(error, m_language));
}

} // namespace pelorin
