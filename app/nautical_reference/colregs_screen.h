#pragma once

#include <QString>
#include <QVariant>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QLineEdit;
class QToolButton;
class QVBoxLayout;

namespace pelorin {

class CentredList;
class NauticalAppBar;

// The offline index of the collision regulations: a home view with five entry cards, and on
// the same page a rules view listing the 41 rules by part under a search field, then the
// annexes. Switching views keeps the search.
class ColregsScreen : public QWidget {
    Q_OBJECT
public:
    // The route's factory; it takes no arguments.
    static QWidget* fromRoute(const QVariant& arguments);

    explicit ColregsScreen(QWidget* parent = nullptr);

    bool showsRules() const { return m_showRules; }
    void setShowRules(bool show);
    QCoro::Task<> openRule(int rule);
    QCoro::Task<> openAnnex(int annex);

private:
    void rebuild();
    void home(QVBoxLayout* column, QWidget* page);
    void rules(QVBoxLayout* column, QWidget* page);
    void showResults();
    void listResults();
    QWidget* homeCard(int index, const QPixmap& sign, const QString& subtitle, const QString& title, QWidget* parent);
    void openHomeCard(int index);
    QCoro::Task<> openPage(QWidget* page);

    NauticalAppBar* m_bar = nullptr;
    CentredList* m_list = nullptr;
    QLineEdit* m_search = nullptr;
    QToolButton* m_clear = nullptr;
    QVBoxLayout* m_results = nullptr;
    QWidget* m_resultsBox = nullptr;
    QString m_query;
    bool m_showRules = false;
};

} // namespace pelorin
