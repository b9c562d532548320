#pragma once

#include "app/ui/flag_pixmaps.h"

#include <QAbstractButton>

namespace pelorin {

// One language choice of the welcome screen: its flag and its own name, outlined, brighter
// when it is the screen's current language.
class LanguageButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kHeight = 58;

    LanguageButton(FlagCountry flag, const QString& label, bool selected, QWidget* parent = nullptr);

    bool isSelected() const { return m_selected; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    FlagCountry m_flag;
    bool m_selected;
};

} // namespace pelorin
