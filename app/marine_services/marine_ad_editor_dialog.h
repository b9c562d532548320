#pragma once

#include "app/marine_services/marine_ads_rules.h"

#include <QByteArray>
#include <QMetaType>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class QVBoxLayout;

namespace pelorin {

class MarineBannerView;
class Switch;

// What the editor closed with: the form, and the prepared JPEG of a newly chosen banner.
struct MarineAdEdit {
    MarineAdForm form;
    std::optional<QByteArray> banner;
};

// "Manage advertisement": texts, two optional dates, the placement and state switches and a
// banner picture made into a JPEG of at most 1 MiB. Nothing is validated.
class MarineAdEditorDialog : public QWidget {
    Q_OBJECT
public:
    static QCoro::Task<std::optional<MarineAdEdit>> ask(QWidget* over, std::optional<JsonValue> ad, QString language);

    MarineAdEditorDialog(const MarineAdForm& form, const QString& language);

    // Takes a picked picture file as the banner, or shows why not.
    void chooseBannerFile(const QString& path);
    const QString& bannerError() const { return m_bannerErrorText; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* textField(const char* name, const QString& label, const QString& text, QWidget* parent);
    QLineEdit* dateField(const char* name, const QString& label, const QString& text, QWidget* parent);
    QCoro::Task<> pickDate(QLineEdit* field);
    QCoro::Task<> pickBanner();
    void save();

    QString m_language;
    MarineAdForm m_form;
    std::optional<QByteArray> m_banner;
    QString m_bannerErrorText;
    QVBoxLayout* m_column = nullptr;
    QLineEdit* m_title = nullptr;
    QPlainTextEdit* m_description = nullptr;
    QLineEdit* m_category = nullptr;
    QLineEdit* m_region = nullptr;
    QLineEdit* m_phone = nullptr;
    QLineEdit* m_website = nullptr;
    QLineEdit* m_priority = nullptr;
    QLineEdit* m_startsAt = nullptr;
    QLineEdit* m_endsAt = nullptr;
    Switch* m_inServices = nullptr;
    Switch* m_inCommunity = nullptr;
    Switch* m_featured = nullptr;
    Switch* m_active = nullptr;
    MarineBannerView* m_preview = nullptr;
    QLabel* m_bannerError = nullptr;
};

} // namespace pelorin

Q_DECLARE_METATYPE(pelorin::MarineAdEdit)
