#pragma once

#include "app/core/json_value.h"

#include <QFrame>

namespace pelorin {

class MarineBannerView;

// One advertisement: a 190-pixel banner over a 152-pixel text area that scrolls, with "Call",
// "Website" and, for administrators, edit and delete.
class MarineAdCard : public QFrame {
    Q_OBJECT
public:
    static constexpr int kBannerHeight = 190;
    static constexpr int kTextHeight = 152;

    MarineAdCard(const JsonValue& ad, bool administrator, const QString& language, QWidget* parent = nullptr);

    const JsonValue& ad() const { return m_ad; }
    QString adId() const;
    MarineBannerView* banner() const { return m_banner; }

signals:
    void editRequested(const pelorin::JsonValue& ad);
    void removeRequested(const pelorin::JsonValue& ad);

private:
    JsonValue m_ad;
    MarineBannerView* m_banner = nullptr;
};

} // namespace pelorin
