#pragma once

#include <QFrame>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

class QPushButton;
class QScrollArea;

namespace pelorin {

// The dashboard's side menu: the product and boat name, a close button, the "Categories"
// groups filled from the section table as far as the screen's rights allow, and inside a
// shared boat the way back to the personal home. Built for one language; rebuilt on change.
class DashboardSideMenu : public QFrame {
    Q_OBJECT
public:
    static constexpr int kWidth = 336;
    // Every row of the menu is this high at least; an entry whose text wraps grows taller.
    static constexpr int kRowHeight = 44;

    // Starts closed; parent is the page it slides over.
    DashboardSideMenu(const QString& boatName, const QString& language, QWidget* parent);
    ~DashboardSideMenu() override;

    bool isOpen() const { return isVisible(); }
    // Open, the menu lies at the left over a dimmed page; a click on the dimmed part closes it.
    void setOpen(bool open);
    // Follows the page's size.
    void place();

    // The groups the user opened and how far down the menu is, for a menu built again (a theme
    // or language switch) to show as the user left it.
    struct Shown {
        QStringList expandedGroups;
        int scrolled = 0;
    };
    Shown shown() const;
    void showAsBefore(const Shown& before);

signals:
    void closeRequested();
    // The id of the section table row whose tile was tapped.
    void sectionChosen(const QString& id);
    void returnHomeRequested();

private:
    QPointer<QWidget> m_scrim;
    QScrollArea* m_scroll = nullptr;
    // Each group's key and header, in menu order.
    std::vector<std::pair<QString, QPushButton*>> m_groupHeaders;
};

} // namespace pelorin
