/*
 * Lists the third-party libraries and fonts with their versions, licences and home pages, under
 * the app's own icon, name and version. build() fills the page from a local table, one card per
 * row, and runs again when the language or theme changes, since both texts and colours are fixed
 * when a label is made. Rows that name a bundled licence file also get a toggle that unfolds its
 * text.
 */
#include "app/shell/open_source_licences_screen.h"

#include "app/core/asset_bundle.h"
#include "app/core/errors.h"
#include "app/ui/app_theme.h"
#include "app/core/language_controller.h"
#include "app/core/texts.h"
#include "app/ui/button_text.h"
#include "app/ui/theme_controller.h"
#include "app/ui/app_icon.h"
#include "app/ui/centred_list.h"
#include "app/ui/page_frame.h"
#include "app/ui/nautical_app_bar.h"
#include "app/ui/plain_label.h"

#include "pelorin_version.h"

#include <QFrame>
#include <QDebug>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <openssl/opensslv.h>
#include <sqlite3.h>

namespace pelorin {

namespace {

// One row of the table in build(). An empty version leaves the card's title as the bare name, and
// a null licenceText means no toggle. The plain pointers refer to string literals, so they need no
// owner.
struct LicencedLibrary {
    const char* name;
    QString version;
    QString licence;
    const char* home;
    const char* licenceText = nullptr; // an asset with the licence's full text
};

// A plain label whose text can be selected with the mouse, so an address or version can be copied.
// The addresses are not made clickable here.
QLabel* licenceLabel(const QString& text, int pixelSize, int weight, const QColor& colour, QWidget* parent)
{
    QLabel* label = plainLabel(text, pixelSize, weight, colour, parent);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// The licence's full text behind a toggle; nothing when the bundled text cannot be read.
void addLicenceText(QVBoxLayout* rows, const QString& asset, const QString& language, QWidget* card)
{
    // The text is loaded before any widget is made, so a failure leaves the card without a toggle
    // or an empty box, still showing its name, licence and address.
    QString text;
    try {
        text = AssetBundle::instance().loadText(asset);
    } catch (const std::exception& error) {
        qDebug().noquote() << "licence text" << asset << errorText(error);
        return;
    }
    auto* toggle = new QPushButton(buttonText(pickText(language, "Κείμενο άδειας", "Licence text")), card);
    // Each card with a licence text uses this same object name, as does the body below, so a
    // lookup has to start from the card, for example "licence_Roboto".
    toggle->setObjectName(QStringLiteral("licenceTextButton"));
    toggle->setCheckable(true);
    toggle->setFlat(true);
    toggle->setCursor(Qt::PointingHandCursor);
    auto* body = new QPlainTextEdit(text, card);
    body->setObjectName(QStringLiteral("licenceText"));
    body->setReadOnly(true);
    body->setMinimumHeight(240);
    // Matches the toggle, which starts unchecked. Without this the text would appear along with
    // the card, and the first click would change nothing visible.
    body->hide();
    QObject::connect(toggle, &QPushButton::toggled, body, &QWidget::setVisible);
    rows->addWidget(toggle, 0, Qt::AlignLeft);
    rows->addWidget(body);
}

} // namespace

OpenSourceLicencesScreen::OpenSourceLicencesScreen(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("openSourceLicencesScreen"));
    const PageFrame frame = addPageFrame(this, 700, QMargins(16, 8, 16, 24));
    m_bar = frame.bar;
    m_list = frame.list;

    // Needs m_bar and m_list, so it follows the page frame. The signals below call it again in
    // full, which also folds any opened licence text.
    build();
    connect(&LanguageController::instance(), &LanguageController::changed, this, &OpenSourceLicencesScreen::build);
    connect(&ThemeController::instance(), &ThemeController::changed, this, &OpenSourceLicencesScreen::build);
}

void OpenSourceLicencesScreen::build()
{
    const QString language = LanguageController::instance().language();
    const AppTheme theme = AppTheme::current();
    m_bar->setTitle(pickText(language, "Άδειες λογισμικού τρίτων", "Open-source licences"));
    m_list->clear();
    QVBoxLayout* column = m_list->column();
    QWidget* canvas = m_list->widget();

    auto* icon = new QLabel(canvas);
    icon->setPixmap(appIconPixmap(64, 14, devicePixelRatioF()));
    icon->setAlignment(Qt::AlignHCenter);
    icon->setContentsMargins(12, 12, 12, 12);
    column->addWidget(icon);
    auto* name = licenceLabel(QStringLiteral("Pelorin"), 22, 700, theme.text.headlineSmall.color, canvas);
    name->setAlignment(Qt::AlignHCenter);
    column->addWidget(name);
    // The version macros are joined with the text around them at compile time, so both must be
    // string literals.
    auto* version = licenceLabel(QStringLiteral(PELORIN_VERSION " (build " PELORIN_BUILD_NUMBER ")"), 13, 400,
                                 theme.text.bodySmall.color, canvas);
    version->setAlignment(Qt::AlignHCenter);
    column->addWidget(version);
    column->addSpacing(16);

    // Built anew on each call because some licence names depend on the language. Qt and SQLite
    // report the version running now, while OpenSSL's comes from the header at compile time, which
    // needs no call into libcrypto. Only the four fonts at the end name a licence file.
    const LicencedLibrary libraries[] = {
        // Licence names stay as their authors wrote them.
        {"Qt", QString::fromLatin1(qVersion()), QStringLiteral("GNU Lesser General Public License v3"),
         "https://www.qt.io/"},
        // The alert sounds play through it.
        {"Qt Multimedia", QString::fromLatin1(qVersion()), QStringLiteral("GNU Lesser General Public License v3"),
         "https://doc.qt.io/qt-6/qtmultimedia-index.html"},
        {"QCoro", QString(), QStringLiteral("MIT License"), "https://github.com/qcoro/qcoro"},
        {"SQLite", QString::fromLatin1(sqlite3_libversion()), pickText(language, "Κοινό κτήμα", "Public domain"),
         "https://sqlite.org/"},
        {"OpenSSL", QStringLiteral(OPENSSL_VERSION_STR), QStringLiteral("Apache License 2.0"),
         "https://www.openssl.org/"},
        {"QuaZip", QString(), QStringLiteral("GNU Lesser General Public License v2.1, with static linking exception"),
         "https://github.com/stachenov/quazip"},
        {"zlib", QString(), QStringLiteral("zlib License"), "https://zlib.net/"},
        // The country names of the manifest workbooks, in English and Greek.
        {"iso-codes", QString(), QStringLiteral("GNU Lesser General Public License v2.1"),
         "https://salsa.debian.org/iso-codes-team/iso-codes"},
        // The fonts the PDF reports embed.
        {"Roboto", QString(), QStringLiteral("Apache License 2.0"), "https://github.com/googlefonts/roboto",
         "assets/licences/Roboto.txt"},
        {"Symbola", QString(), pickText(language, "Ελεύθερο για κάθε χρήση", "Free for any use"),
         "http://users.teilar.gr/~g1951d/", "assets/licences/Symbola.txt"},
        {"Noto Sans", QString(), QStringLiteral("SIL Open Font License 1.1"),
         "https://github.com/googlei18n/noto-fonts", "assets/licences/NotoSans.txt"},
        {"Noto Sans Symbols 2", QString(), QStringLiteral("SIL Open Font License 1.1"),
         "https://github.com/googlei18n/noto-fonts", "assets/licences/NotoSansSymbols2.txt"},
    };
    for (const auto& library : libraries) {
        auto* card = new QFrame(canvas);
        card->setProperty("card", true);
        // The library's name goes in unchanged, spaces included, as in "licence_Noto Sans Symbols
        // 2"; renaming a row changes its card's object name too.
        card->setObjectName(QStringLiteral("licence_") + QString::fromLatin1(library.name));
        auto* rows = new QVBoxLayout(card);
        rows->setContentsMargins(16, 12, 16, 12);
        rows->setSpacing(2);
        // SQLite's title becomes its name, a space and the version, while zlib, with an empty
        // version, stays just "zlib".
        QString title = QString::fromLatin1(library.name);
        if (!library.version.isEmpty())
            title += QStringLiteral(" ") + library.version;
        rows->addWidget(licenceLabel(title, 16, theme.text.titleMedium.weight, theme.text.titleMedium.color, card));
        rows->addWidget(licenceLabel(library.licence, 14, 400, theme.text.bodyMedium.color, card));
        rows->addWidget(licenceLabel(QString::fromLatin1(library.home), 13, 400, theme.text.bodySmall.color, card));
        if (library.licenceText)
            addLicenceText(rows, QString::fromLatin1(library.licenceText), language, card);
        column->addWidget(card);
    }
}

} // namespace pelorin
