#pragma once

#include "app/core/json_value.h"
#include "app/marine_services/marine_ad_carousel.h"
#include "app/marine_services/marine_ads_service.h"

#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace pelorin {

class Timer;

// The advertisements of one placement ("services", "featured", anything else for the
// community) as a carousel that moves on every 3 seconds. Administrators also see inactive
// ones and create, edit and remove them. Nothing is kept locally.
class MarineAdsPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kRotateEvery{3000};
    static constexpr std::chrono::milliseconds kSaveFailureShownFor{9000};

    explicit MarineAdsPanel(QString placement, QWidget* parent = nullptr);
    ~MarineAdsPanel() override;

    // Loads every advertisement and the administrator flag; a failure is shown in the transient
    // bar and raised again.
    QCoro::Task<> refresh();
    // +1 from the right arrow, -1 from the left.
    void changeSlide(int step);
    // The panel's texts and card again in the current language, without asking the cloud.
    void relabel();

    const QString& placement() const { return m_placement; }
    bool isLoading() const { return m_loading; }
    bool isAdministrator() const { return m_administrator; }
    std::vector<JsonValue> visibleAds() const;
    int currentIndex() const { return m_index; }
    bool isRotating() const;
    MarineAdCarousel* carousel() const { return m_carousel; }

private:
    QCoro::Task<> loadFirst();
    void startRotation();
    void tick();
    void build();
    void showCurrent(MarineAdCarousel::Direction direction);
    QCoro::Task<> edit(std::optional<JsonValue> ad);
    QCoro::Task<> remove(JsonValue ad);

    QString m_placement;
    MarineAdsService m_service;
    std::vector<JsonValue> m_ads;
    bool m_administrator = false;
    bool m_loading = true;
    int m_index = 0;
    MarineAdCarousel::Direction m_direction = MarineAdCarousel::Direction::Forward;
    std::unique_ptr<Timer> m_rotation;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_add = nullptr;
    QWidget* m_header = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_counter = nullptr;
    MarineAdCarousel* m_carousel = nullptr;
    QWidget* m_arrows = nullptr;
    QToolButton* m_previous = nullptr;
    QToolButton* m_next = nullptr;
};

} // namespace pelorin
