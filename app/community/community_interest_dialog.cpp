/*
 * Asks the user to confirm the name, mobile number and attachments that go with an interest. ask()
 * presents the form and waits for it to close: send() closes it with an InterestDialogAnswer,
 * while Cancel closes it with no value. The two text fields are checked only on sending, and each
 * has a hidden problem line that is found again by its object name. The CV and PDF boxes exist
 * only when the starting values offer them, so their pointers may be null.
 */
#include "app/community/community_interest_dialog.h"

#include "app/community/community_interest_rules.h"
#include "app/core/texts.h"
#include "app/ui/button_text.h"
#include "app/ui/form_dialog.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/plain_label.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

// A field with its label above it and its problem line, hidden until there is one, under it.
QLineEdit* interestDialogField(const QString& label, const QString& text, int maxLength, const char* name,
                               QVBoxLayout* layout, QWidget* parent)
{
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    column->addWidget(plainLabel(label, 13, 500, &ColorScheme::onSurfaceVariant, parent));
    auto* field = new QLineEdit(text, parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setMaxLength(maxLength);
    column->addWidget(field);
    QLabel* problem = plainLabel(QString(), 12, 500, &ColorScheme::error, parent);
    // interestDialogProblem() finds the line by this name, so the suffix must be the same in both
    // places.
    problem->setObjectName(QString::fromLatin1(name) + QStringLiteral("Message"));
    problem->hide();
    column->addWidget(problem);
    layout->addLayout(column);
    return field;
}

// Finds the problem line through the field's parent and name: "interestNameField" leads to
// "interestNameFieldMessage". It works only for fields made by interestDialogField(), since the
// label found is used without a null check. An empty text hides the line again.
void interestDialogProblem(QLineEdit* field, const QString& text)
{
    auto* problem = field->parentWidget()->findChild<QLabel*>(field->objectName() + QStringLiteral("Message"));
    problem->setText(text);
    problem->setVisible(!text.isEmpty());
}

QCheckBox* interestDialogBox(const QString& text, const QString& note, const char* name, QVBoxLayout* layout,
                             QWidget* parent)
{
    auto* box = new QCheckBox(buttonText(text), parent);
    box->setObjectName(QString::fromLatin1(name));
    layout->addWidget(box);
    QLabel* line = plainLabel(note, 12, 400, &ColorScheme::onSurfaceVariant, parent);
    line->setObjectName(QString::fromLatin1(name) + QStringLiteral("Note"));
    // The left margin sets the note in from the edge, so it reads as belonging to the box above
    // it.
    line->setContentsMargins(26, 0, 0, 0);
    layout->addWidget(line);
    return box;
}

} // namespace

CommunityInterestDialog::CommunityInterestDialog(InterestDialogValues values, QString language)
    : m_values(std::move(values)), m_language(std::move(language))
{
    setObjectName(QStringLiteral("interestDialog"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(10);
    layout->addWidget(plainLabel(pickText(m_language, "Αποστολή ενδιαφέροντος", "Send interest"), 20, 700,
                                 &ColorScheme::onSurface, this));
    layout->addWidget(
        plainLabel(pickText(m_language, "Τα στοιχεία επικοινωνίας θα τα δει μόνο ο δημιουργός της αγγελίας.",
                            "Only the listing author can see these contact details."),
                   13, 400, &ColorScheme::onSurfaceVariant, this));
    m_name = interestDialogField(pickText(m_language, "Όνομα", "Name"), m_values.name, kInterestNameLength,
                                 "interestNameField", layout, this);
    m_mobile = interestDialogField(pickText(m_language, "Κινητό (προαιρετικό)", "Mobile number (optional)"),
                                   m_values.phone, kInterestMobileLength, "interestMobileField", layout, this);
    // The hint only steers on-screen keyboards; letters can still be typed or pasted, so send()
    // has to check the number.
    m_mobile->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_contactEmail = plainLabel(pickText(m_language, "Email επικοινωνίας: ", "Contact email: ")
                                    + m_values.verifiedEmail,
                                13, 500, &ColorScheme::primary, this);
    m_contactEmail->setObjectName(QStringLiteral("interestContactEmail"));
    // The line comes and goes as the mobile number is typed; its place stays, so the boxes
    // below never move under the pointer.
    QSizePolicy keepPlace = m_contactEmail->sizePolicy();
    // Space is reserved only when there is an address to show. Without one the line stays hidden
    // for good, and keeping its place would leave a permanent gap.
    keepPlace.setRetainSizeWhenHidden(!m_values.verifiedEmail.isEmpty());
    m_contactEmail->setSizePolicy(keepPlace);
    layout->addWidget(m_contactEmail);
    connect(m_mobile, &QLineEdit::textChanged, this, &CommunityInterestDialog::showContactEmail);
    // A prefilled number was set before the signal was connected, so the line's first state has to
    // be worked out by hand.
    showContactEmail();

    if (m_values.offerCv)
        m_shareCv = interestDialogBox(pickText(m_language, "Κοινοποίηση ναυτικού βιογραφικού", "Share maritime CV"),
                                      pickText(m_language,
                                               "Μόνο στον δημιουργό της αγγελίας, μαζί με το ενδιαφέρον σου.",
                                               "Only with the listing author, together with your interest."),
                                      "interestShareCv", layout, this);
    // The PDF's name serves as both the offer and the note: an empty name means no box, and
    // m_attachPdf stays null.
    if (!m_values.pdfName.isEmpty())
        m_attachPdf = interestDialogBox(pickText(m_language, "Επισύναψη βιογραφικού PDF", "Attach CV PDF"),
                                        m_values.pdfName, "interestAttachPdf", layout, this);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(buttonText(pickText(m_language, "Άκυρο", "Cancel")), this);
    cancel->setObjectName(QStringLiteral("interestCancelButton"));
    cancel->setFlat(true);
    // Closing without a value is what makes ask() return none.
    connect(cancel, &QPushButton::clicked, this, [this] { ModalOverlay::close(this); });
    buttons->addWidget(cancel);
    auto* send = new QPushButton(buttonText(pickText(m_language, "Αποστολή ενδιαφέροντος", "Send interest")), this);
    send->setObjectName(QStringLiteral("interestSendButton"));
    send->setAutoDefault(true);
    connect(send, &QPushButton::clicked, this, &CommunityInterestDialog::send);
    buttons->addWidget(send);
    layout->addLayout(buttons);
    m_name->setFocus();
}

// The address is shown only while it would be the contact: a verified one exists and the mobile
// field is blank. Spaces alone count as blank, so typing "  " keeps the line and typing "6" hides
// it.
void CommunityInterestDialog::showContactEmail()
{
    m_contactEmail->setVisible(m_mobile->text().trimmed().isEmpty() && !m_values.verifiedEmail.isEmpty());
}

void CommunityInterestDialog::send()
{
    const bool nameOk = !m_name->text().trimmed().isEmpty();
    // Whether a verified address exists is passed along because the number is optional only then.
    const bool mobileOk = acceptsInterestMobile(m_mobile->text(), !m_values.verifiedEmail.isEmpty());
    // Both fields are updated on each attempt, so two mistakes show at once and a corrected field
    // loses its old message.
    interestDialogProblem(m_name,
                          nameOk ? QString() : pickText(m_language, "Συμπλήρωσε το όνομά σου.", "Enter your name."));
    interestDialogProblem(m_mobile,
                          mobileOk ? QString()
                                   : pickText(m_language, "Συμπλήρωσε έγκυρο κινητό.", "Enter a valid phone number."));
    // The focus goes to the first field with a problem. With both wrong, nameOk is false and the
    // name gets it; with only the number wrong, the mobile field does.
    if (!nameOk || !mobileOk) {
        (nameOk ? m_mobile : m_name)->setFocus();
        return;
    }
    // The texts are handed over as typed, spaces included, although the checks trimmed the name. A
    // box that was not offered has a null pointer and counts as not ticked.
    ModalOverlay::close(
        this,
        QVariant::fromValue(InterestDialogAnswer{m_name->text(), m_mobile->text(), m_shareCv && m_shareCv->isChecked(),
                                                 m_attachPdf && m_attachPdf->isChecked()}));
}

QCoro::Task<std::optional<InterestDialogAnswer>>
CommunityInterestDialog::ask(QWidget* over, InterestDialogValues values, QString language)
{
    // The type given here must be the one send() puts into the QVariant, since that is how the
    // answer gets back out of the closed form.
    QCoro::Task<std::optional<InterestDialogAnswer>> shown = presentForm<InterestDialogAnswer>(
        over, new CommunityInterestDialog(std::move(values), std::move(language)), ModalOptions{});
    co_return co_await std::move(shown);
}

} // namespace pelorin
