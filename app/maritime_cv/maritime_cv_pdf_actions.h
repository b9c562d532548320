#pragma once

#include "app/account/drive_folders.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>

#include <qcoro/qcorotask.h>

class QVBoxLayout;

namespace pelorin {

class MaritimeCvPdfCard;
class MaritimeCvScreen;
struct MaritimeCvForm;

// The CV editor's PDF card and its three actions, one at a time under the busy flag. Each
// raises nothing: failures show as "PDF error: " and the reason. A change of the file is saved
// with the whole CV through the screen; the form is the screen's, which owns the actions.
class MaritimeCvPdfActions : public QObject {
    Q_OBJECT
public:
    using Account = DriveFolders::Account;

    MaritimeCvPdfActions(MaritimeCvScreen& screen, MaritimeCvForm& form);

    // The card in the editor's PDF section; a rebuilt page forgets the one before.
    void buildCard(QVBoxLayout* column, const QString& language);
    void forgetCard() { m_card = nullptr; }
    void refreshCard();

    QCoro::Task<> upload();
    // Busy until the viewer page is closed.
    QCoro::Task<> preview();
    QCoro::Task<> remove();
    bool isBusy() const { return m_busy; }

signals:
    // The busy flag or the form's PDF keys changed.
    void changed();

private:
    QCoro::Task<> withPdfAction(std::function<QCoro::Task<>()> action);
    QCoro::Task<> uploadPickedPdf(QByteArray bytes, QString fileName);
    // Fails with "Wrong Drive account." unless the drive account holds the kept PDF.
    QCoro::Task<> checkPdfHolder(Account account);
    QCoro::Task<> showPdf();
    QCoro::Task<> removePdf(QString fileId);

    MaritimeCvScreen& m_screen;
    MaritimeCvForm& m_form;
    MaritimeCvPdfCard* m_card = nullptr;
    bool m_busy = false;
};

} // namespace pelorin
