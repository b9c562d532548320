/*
 * Builds the form for a contact number and its visibility switch, and saves it while the form is
 * still open. A click on Save checks the number, locks the controls and awaits the service.
 * Success closes the overlay with the fields read from the answer, which ask() passes to its
 * caller; failure unlocks the controls and shows a line under them. m_saving ties these steps
 * together: it keeps a second save or a cancel from running during the first.
 */
#include "app/account/contact_phone_dialog.h"

#include "app/account/account_profile_rules.h"
#include "app/account/callable_function.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/texts.h"
#include "app/account/assistance_profile_port.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/form_dialog.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/plain_label.h"
#include "app/ui/screen_guard.h"
#include "app/ui/transient_bar.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelorin {

ContactPhoneDialog::ContactPhoneDialog(const QString& phone, bool showPhoneOnPosts, const QString& language)
    : m_language(language)
{
    setObjectName(QStringLiteral("contactPhoneDialog"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(12);
    layout->addWidget(plainLabel(pickText(language, "Τηλέφωνο επικοινωνίας", "Contact phone"), 20, 700,
                                 &ColorScheme::onSurface, this));
    layout->addWidget(plainLabel(pickText(language, "Τηλέφωνο (+30...)", "Phone (+30...)"), 13, 500,
                                 &ColorScheme::onSurfaceVariant, this));
    m_phone = new QLineEdit(phone, this);
    m_phone->setObjectName(QStringLiteral("contactPhoneField"));
    m_phone->setPlaceholderText(QStringLiteral("+306912345678"));
    // This only suggests a keypad to on-screen keyboards. Letters can still be typed or pasted, so
    // save() has to check the format.
    m_phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    layout->addWidget(m_phone);
    m_showOnPosts = new QCheckBox(
        buttonText(pickText(language, "Εμφάνιση τηλεφώνου στις δημόσιες αγγελίες", "Show phone on public posts")),
        this);
    m_showOnPosts->setObjectName(QStringLiteral("contactShowOnPosts"));
    m_showOnPosts->setChecked(showPhoneOnPosts);
    layout->addWidget(m_showOnPosts);
    m_error = plainLabel(QString(), 13, 500, &ColorScheme::error, this);
    m_error->setObjectName(QStringLiteral("contactErrorLine"));
    m_error->hide();
    layout->addWidget(m_error);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new QPushButton(buttonText(pickText(language, "Ακύρωση", "Cancel")), this);
    m_cancel->setObjectName(QStringLiteral("contactCancelButton"));
    m_cancel->setFlat(true);
    // Closing without a value is how a cancel reaches ask(). During a save it is refused, since
    // the service may already have stored the number.
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (!m_saving)
            ModalOverlay::close(this);
    });
    buttons->addWidget(m_cancel);
    m_save = new QPushButton(buttonText(pickText(language, "Αποθήκευση", "Save")), this);
    m_save->setObjectName(QStringLiteral("contactSaveButton"));
    m_save->setAutoDefault(true);
    // The task is dropped here: save() starts at once and handles its own failures, so nothing has
    // to await it.
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    buttons->addWidget(m_save);
    layout->addLayout(buttons);
    m_phone->setFocus();
}

// The flag and the controls change together. save() sets them before its await and clears them on
// both failure paths; after success they stay locked, because the dialog closes.
void ContactPhoneDialog::setSaving(bool saving)
{
    m_saving = saving;
    m_phone->setEnabled(!saving);
    m_showOnPosts->setEnabled(!saving);
    m_cancel->setEnabled(!saving);
    m_save->setEnabled(!saving);
    // No spinner widget here: the label says that it is saving.
    m_save->setText(buttonText(saving ? QStringLiteral("…") : pickText(m_language, "Αποθήκευση", "Save")));
}

// An empty text hides the label, so it takes up no room in the layout.
void ContactPhoneDialog::setErrorLine(const QString& text)
{
    m_error->setText(text);
    m_error->setVisible(!text.isEmpty());
}

QCoro::Task<> ContactPhoneDialog::save()
{
    if (m_saving)
        co_return;
    const QString phone = m_phone->text().trimmed();
    // An empty field skips the format check and is sent as an empty string, so the user can save
    // without a number. Spaces around a number are already trimmed: " +306912345678 " is checked
    // and sent without them.
    if (!phone.isEmpty() && !isInternationalPhone(phone)) {
        TransientBar::show(this,
                           pickText(m_language, "Χρησιμοποίησε διεθνή μορφή, π.χ. +306912345678",
                                    "Use international format, e.g. +306912345678"));
        co_return;
    }
    // Taken before the await, because the dialog may be gone when the answer arrives. Every path
    // after it must ask ok() before it touches a member or the overlay.
    ScreenGuard guard(this);
    setSaving(true);
    // Clears the line of an earlier attempt, so an old error does not stand beside a running save.
    setErrorLine(QString());
    try {
        const JsonValue answer = co_await AssistanceProfilePort::instance().saveMyContact(phone,
                                                                                          m_showOnPosts->isChecked());
        if (!guard.ok())
            co_return;
        // The result comes from the service's answer, not from the field, so the caller gets what
        // was stored. The variant has to hold CrewProfileFields, the type ask() requests from
        // presentForm.
        ModalOverlay::close(this, QVariant::fromValue(CrewProfileFields::fromProfile(answer)));
    } catch (const CloudFunctionError& error) {
        // Logged ahead of the guard, so the failure is recorded even when the dialog no longer
        // exists.
        debugLine(QStringLiteral("Contact save failed: ") + error.code());
        if (!guard.ok())
            co_return;
        setSaving(false);
        // The code follows the readable text in parentheses: with the code "unavailable" the line
        // ends in " (unavailable)".
        setErrorLine(contactErrorLine(m_language, error.code(), error.message()) + QStringLiteral(" (") + error.code()
                     + QStringLiteral(")"));
    } catch (const std::exception&) {
        if (!guard.ok())
            co_return;
        // Unlocking leaves the typed number and the switch untouched, which the message below
        // relies on.
        setSaving(false);
        setErrorLine(pickText(m_language, "Η αποθήκευση απέτυχε. Ο αριθμός παραμένει εδώ για νέα προσπάθεια.",
                              "Saving failed. Your number is kept here so you can retry."));
    }
}

QCoro::Task<std::optional<CrewProfileFields>> ContactPhoneDialog::ask(QWidget* parent, QString phone,
                                                                      bool showPhoneOnPosts, QString language)
{
    auto* dialog = new ContactPhoneDialog(phone, showPhoneOnPosts, language);
    ModalOptions options;
    // With dismissal off, the dialog's own ways out are Cancel and a successful save, so a running
    // save is not cut short by a click outside.
    options.dismissible = false;
    QCoro::Task<std::optional<CrewProfileFields>> shown = presentForm<CrewProfileFields>(parent, dialog, options);
    co_return co_await std::move(shown);
}

} // namespace pelorin
