#pragma once

#include "app/account/google_profile_menu.h"
#include "app/core/json_value.h"

#include <QWidget>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace pelorin {

// The floating account sheet: the account with its profile, the sign-in state and the menu
// entries in a grid. It closes with the index of the pressed entry, or kProfileAction for
// "Profile and sign-in"; the button that opened it runs the action after it closed.
class GoogleProfileMenuSheet : public QWidget {
    Q_OBJECT
public:
    static constexpr int kProfileAction = -1;
    // Its largest size: the width in pixels and the share of the page's height.
    static constexpr int kMaxWidth = 760;
    static constexpr qreal kMaxHeightShare = 0.94;

    // screenWidth decides the grid: 3 columns from 700 pixels, else 2.
    GoogleProfileMenuSheet(const std::vector<GoogleProfileMenuItem>& items, int screenWidth, QWidget* parent = nullptr);

    // The profile of the user on the assistance network; an empty map until it has loaded or
    // when it failed. Fills in the name and phone lines.
    void setProfile(const JsonValue& profile);
    int columns() const { return m_columns; }
    // The whole content, so that the sheet grows to it; the overlay bounds it.
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return false; }

private:
    static constexpr int kGridGap = 8;

    void build();
    QWidget* buildProfileCard(QWidget* parent);
    QWidget* buildSignInCard(QWidget* parent);
    QWidget* buildGrid(QWidget* parent);

    std::vector<GoogleProfileMenuItem> m_items;
    int m_columns;
    JsonValue m_profile = JsonValue::object();
    QVBoxLayout* m_content = nullptr;
    QWidget* m_body = nullptr;
};

} // namespace pelorin
