#pragma once

#include "platform/plugins/plugin_support.h"

#include <QDialog>
#include <QPointer>
#include <QUrl>
#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace pelorin::plugins {

// What the application hands to the share sheet. Every listed file must exist.
struct ShareRequest {
    QStringList paths;
    QString text;
    QString subject;
    QString to;
    bool greek = false;
    QString initialDirectory; // where the save dialog opens

    static ShareRequest parse(const Arguments& arguments);
};

// The desktop share sheet: saves a copy of the files where the user chooses and hands the
// subject and text to the e-mail program through a mailto: address. A mailto: address cannot
// carry files, so sending by e-mail first keeps a copy in the Documents folder (unless one was
// saved already), shows where it lies and offers to open its folder. Over a window it is
// window-modal, centred on it, and the window is dimmed beneath it while it is open.
class ShareDialog final : public QDialog {
    Q_OBJECT
public:
    using UrlOpener = std::function<bool(const QUrl&)>;

    ShareDialog(ShareRequest request, UrlOpener openUrl, QWidget* parent = nullptr);
    ~ShareDialog() override;

    // {status: "success" when a copy was saved or the mail program opened, else "dismissed",
    //  savedTo: [paths]}
    QVariantMap outcome() const;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void saveCopy();
    void saveInto(const QString& chosen);
    void sendMail();
    void openCopyFolder();
    void showStatus(const QString& text, bool problem);

    ShareRequest m_request;
    UrlOpener m_openUrl;
    QStringList m_savedTo;
    bool m_mailed = false;
    QLabel* m_status;
    QVBoxLayout* m_actions = nullptr;
    QPushButton* m_openFolder = nullptr; // once a copy was kept for the e-mail
    QPointer<QWidget> m_dim; // over the parent window while shown
};

} // namespace pelorin::plugins
