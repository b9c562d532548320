/*
 * Builds and runs the share sheet. ShareRequest::parse() checks the arguments, the constructor
 * lays out the rows that have content, and the buttons lead to saving a copy or sending mail. Both
 * ways record their copies in m_savedTo, and mailing also sets m_mailed; outcome() derives its
 * answer from these two, so it is meant to be read once the sheet has finished. Work done by the
 * buttons reports through showStatus() and leaves the sheet open. While the sheet is shown over a
 * window, a ShareDim covers that window.
 */
#include "platform/plugins/share_dialog.h"

#include "platform/plugins/file_dialog_request.h"
#include "platform/plugins/share_support.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace pelorin::plugins {

namespace {

// The dimmed window under the sheet; it follows the window's size.
class ShareDim final : public QWidget {
public:
    explicit ShareDim(QWidget* window) : QWidget(window)
    {
        setObjectName(QStringLiteral("shareDim"));
        // The dim only paints; mouse events pass through it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        window->installEventFilter(this);
        setGeometry(window->rect());
        raise();
        show();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parent() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        // The filter only watches: returning false lets the window handle its own resize as usual.
        return false;
    }
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(0, 0, 0, 115)); }
};

QPushButton* shareSecondaryButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setProperty("outlined", true);
    return button;
}

} // namespace

// Needs at least one path or a text; a subject or recipient alone is not enough. Each path must be
// an existing file, so a folder is refused too, and the first one that fails ends the check with
// its bare name in the message.
ShareRequest ShareRequest::parse(const Arguments& arguments)
{
    ShareRequest request;
    request.paths = arguments.textList(QStringLiteral("paths"));
    request.text = arguments.text(QStringLiteral("text"));
    request.subject = arguments.text(QStringLiteral("subject"));
    request.to = arguments.text(QStringLiteral("to"));
    request.initialDirectory = arguments.text(QStringLiteral("initialDirectory"));
    request.greek = prefersGreek(arguments);
    if (request.paths.isEmpty() && request.text.isEmpty())
        failArguments(QStringLiteral("Give \"paths\" or \"text\" to share."));
    for (const QString& path : request.paths) {
        if (!QFileInfo(path).isFile())
            throw PluginFailure(QStringLiteral("not-found"),
                                QStringLiteral("File not found: %1").arg(QFileInfo(path).fileName()));
    }
    return request;
}

ShareDialog::ShareDialog(ShareRequest request, UrlOpener openUrl, QWidget* parent)
    : QDialog(parent), m_request(std::move(request)), m_openUrl(std::move(openUrl)), m_status(new QLabel(this))
{
    // The parameter has been moved from by now, so everything below reads m_request.
    const bool el = m_request.greek;
    setObjectName(QStringLiteral("shareDialog"));
    setWindowTitle(pick(el, "Κοινοποίηση", "Share"));
    setMinimumWidth(480);
    auto* layout = new QVBoxLayout(this);

    // The bold tags make this label rich text, so the subject is escaped first: "a<b" then shows
    // as typed. The labels below need no escaping because they are set to plain text.
    if (!m_request.subject.isEmpty()) {
        auto* subject = new QLabel(
            m_request.subject.toHtmlEscaped().prepend(QStringLiteral("<b>")) + QStringLiteral("</b>"), this);
        subject->setWordWrap(true);
        layout->addWidget(subject);
    }
    if (!m_request.paths.isEmpty()) {
        QStringList names;
        for (const QString& path : m_request.paths)
            names.append(QFileInfo(path).fileName());
        auto* files = new QLabel(pick(el, "Αρχεία: ", "Files: ") + names.join(QStringLiteral(", ")), this);
        files->setObjectName(QStringLiteral("shareFiles"));
        files->setWordWrap(true);
        files->setTextFormat(Qt::PlainText);
        layout->addWidget(files);
    }
    if (!m_request.text.isEmpty()) {
        auto* text = new QPlainTextEdit(m_request.text, this);
        text->setObjectName(QStringLiteral("shareText"));
        text->setReadOnly(true);
        text->setMaximumHeight(120);
        layout->addWidget(text);
    }
    m_status->setObjectName(QStringLiteral("shareStatus"));
    m_status->setWordWrap(true);
    m_status->setTextFormat(Qt::PlainText);
    // Hidden until showStatus() has something to tell, so an unused row takes no space.
    m_status->hide();
    layout->addWidget(m_status);

    // One action a row across the sheet, so no text is cut however long its language makes it.
    // Sending is the sheet's main action: the filled, default button on top; the others are
    // outlined. The mark goes on before the button is polished, as the style reads it only then.
    m_actions = new QVBoxLayout;
    m_actions->setSpacing(8);
    auto* mail = new QPushButton(pick(el, "Αποστολή με e-mail", "Send by e-mail"), this);
    mail->setObjectName(QStringLiteral("shareEmailButton"));
    mail->setDefault(true);
    // The sheet opens on its main action, not on the read-only text.
    mail->setFocus();
    connect(mail, &QPushButton::clicked, this, &ShareDialog::sendMail);
    m_actions->addWidget(mail);
    // With text alone there is nothing to copy, so the save button is left out.
    if (!m_request.paths.isEmpty()) {
        QPushButton* save = shareSecondaryButton(pick(el, "Αποθήκευση αντιγράφου…", "Save a copy…"), this);
        save->setObjectName(QStringLiteral("shareSaveButton"));
        connect(save, &QPushButton::clicked, this, &ShareDialog::saveCopy);
        m_actions->addWidget(save);
    }
    QPushButton* close = shareSecondaryButton(pick(el, "Κλείσιμο", "Close"), this);
    close->setObjectName(QStringLiteral("shareCloseButton"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    m_actions->addWidget(close);
    layout->addSpacing(4);
    layout->addLayout(m_actions);
}

// The dim is a child of the window, not of the sheet, so Qt would not delete it along with the
// sheet. The QPointer is null when the dim is already gone, and deleting null does nothing.
ShareDialog::~ShareDialog()
{
    delete m_dim.data();
}

void ShareDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!parentWidget())
        return;
    // Centred on the window at its laid-out size, not the size it had before its first layout.
    QWidget* window = parentWidget()->window();
    adjustSize();
    // For a window at (0, 0) of 1000 by 800 the centre is (499, 399), so a sheet of 480 by 300
    // goes to (259, 249).
    move(window->geometry().center() - QPoint(width() / 2, height() / 2));
    // A repeated show event must not stack a second dim and darken the window further.
    if (!m_dim)
        m_dim = new ShareDim(window);
}

void ShareDialog::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    // An edge in the theme's outline colour, so the sheet stands apart from the dimmed window
    // on a dark theme too.
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Mid));
    // A one-pixel outline is drawn one pixel beyond the rectangle's width and height, so without
    // the -1 the right and bottom edges would fall outside the sheet.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// Deleting the dim also clears the QPointer, so a later showEvent() makes a new one.
void ShareDialog::hideEvent(QHideEvent* event)
{
    delete m_dim.data();
    QDialog::hideEvent(event);
}

// One finished copy or one opened mail program is enough for "success", even if a later step
// failed. A sheet that is closed without either gives "dismissed" and an empty list.
QVariantMap ShareDialog::outcome() const
{
    const bool shared = !m_savedTo.isEmpty() || m_mailed;
    return {{QStringLiteral("status"), shared ? QStringLiteral("success") : QStringLiteral("dismissed")},
            {QStringLiteral("savedTo"), m_savedTo}};
}

// One file gets a save dialog with its own name suggested; several get a folder dialog, and their
// names are then settled in saveInto(). An empty or failed answer leaves the sheet as it was.
void ShareDialog::saveCopy()
{
    const bool el = m_request.greek;
    const bool single = m_request.paths.size() == 1;
    FileDialogRequest request;
    request.title = single ? pick(el, "Αποθήκευση αντιγράφου", "Save a copy")
                           : pick(el, "Επιλογή φακέλου", "Choose a folder");
    request.initialDirectory = m_request.initialDirectory;
    if (single)
        request.fileName = QFileInfo(m_request.paths.first()).fileName();
    // The dialog is a child of the sheet: its answer never outlives it.
    QFileDialog* dialog = openFileDialog(
        single ? FileDialogKind::Save : FileDialogKind::Directory, request,
        [this](engine::ChannelResult result) {
        const QVariant* chosen = std::get_if<QVariant>(&result);
        if (chosen && !chosen->toString().isEmpty())
            saveInto(chosen->toString());
        },
        this);
    dialog->setObjectName(QStringLiteral("shareSaveDialog"));
}

// Takes a full file path when one file is shared and a folder when there are several, matching the
// dialog saveCopy() opened.
void ShareDialog::saveInto(const QString& chosen)
{
    const bool el = m_request.greek;
    const bool single = m_request.paths.size() == 1;
    QStringList saved;
    try {
        for (const QString& path : m_request.paths) {
            // Each copy is written before the next name is picked, so two sources both called
            // "a.pdf" end up as "a.pdf" and "a (1).pdf".
            const QString target = single ? chosen : uniqueFilePath(chosen, QFileInfo(path).fileName());
            copyFileAtomically(path, target);
            saved.append(target);
        }
    } catch (const PluginFailure& failure) {
        // Copies finished before the failure stay on disk, so they are recorded for outcome() as
        // well.
        m_savedTo += saved;
        showStatus(failure.failure().message, true);
        return;
    }
    m_savedTo += saved;
    showStatus(pick(el, "Αποθηκεύτηκε: ", "Saved: ") + QDir::toNativeSeparators(single ? saved.first() : chosen),
               false);
}

// Runs in a fixed order: copies first, then the mail program, then a status that lists the copies.
// A failed copy ends it before any message is opened. Copies from an earlier save or mail attempt
// are used again instead of being made anew.
void ShareDialog::sendMail()
{
    const bool el = m_request.greek;
    // A mailto: address cannot carry an attachment: first make sure the user has a copy to attach.
    if (!m_request.paths.isEmpty() && m_savedTo.isEmpty()) {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        try {
            if (!QDir().mkpath(folder))
                throw PluginFailure(QStringLiteral("write-failed"), QStringLiteral("Cannot create folder: ") + folder);
            for (const QString& path : m_request.paths) {
                const QString target = uniqueFilePath(folder, QFileInfo(path).fileName());
                copyFileAtomically(path, target);
                m_savedTo.append(target);
            }
        } catch (const PluginFailure& failure) {
            showStatus(failure.failure().message, true);
            return;
        }
    }
    const bool opened = m_openUrl(buildMailtoUrl(m_request.to, m_request.subject, m_request.text));
    // Once true it stays true, so a second attempt that fails does not undo the first.
    m_mailed = m_mailed || opened;
    // Stays empty when mail opened and no copy exists, in which case no status is shown at all.
    QString status = opened
        ? QString()
        : pick(el, "Δεν ήταν δυνατό να ανοίξει πρόγραμμα e-mail.", "No e-mail program could be opened.");
    if (!m_savedTo.isEmpty()) {
        QStringList copies;
        for (const QString& copy : m_savedTo)
            copies.append(QDir::toNativeSeparators(copy));
        if (!status.isEmpty())
            status += QLatin1Char('\n');
        status += (opened ? pick(el, "Επισυνάψτε στο μήνυμα το αντίγραφο:\n", "Attach this copy to the message:\n")
                          : pick(el, "Το αντίγραφο βρίσκεται εδώ:\n", "The copy is kept here:\n"))
            + copies.join(QLatin1Char('\n'));
        // Made once, however often mail is sent. With the mail, save and close buttons present the
        // count is 3, so it goes in at index 2.
        if (!m_openFolder) {
            m_openFolder = shareSecondaryButton(pick(el, "Άνοιγμα φακέλου", "Open folder"), this);
            m_openFolder->setObjectName(QStringLiteral("shareOpenFolderButton"));
            // Above "Close", which stays last.
            m_actions->insertWidget(m_actions->count() - 1, m_openFolder);
            m_openFolder->show();
            connect(m_openFolder, &QPushButton::clicked, this, &ShareDialog::openCopyFolder);
        }
    }
    if (!status.isEmpty())
        showStatus(status, !opened);
}

void ShareDialog::openCopyFolder()
{
    if (m_savedTo.isEmpty())
        return;
    // Copies may lie in different folders after several saves; the folder of the newest one is
    // opened.
    if (!m_openUrl(QUrl::fromLocalFile(QFileInfo(m_savedTo.last()).absolutePath())))
        showStatus(pick(m_request.greek, "Δεν ήταν δυνατό να ανοίξει ο φάκελος.", "The folder could not be opened."),
                   true);
}

void ShareDialog::showStatus(const QString& text, bool problem)
{
    m_status->setText(text);
    // An empty style sheet brings back the theme's own colour after an earlier problem.
    m_status->setStyleSheet(problem ? QStringLiteral("color: #B3261E;") : QString());
    m_status->show();
}

} // namespace pelorin::plugins
