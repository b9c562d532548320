#pragma once

#include <QWidget>

namespace pelorin {

class CentredList;
class NauticalAppBar;

// The libraries the application is built on, each with its version and licence.
class OpenSourceLicencesScreen : public QWidget {
    Q_OBJECT
public:
    explicit OpenSourceLicencesScreen(QWidget* parent = nullptr);

private:
    void build();

    NauticalAppBar* m_bar = nullptr;
    CentredList* m_list = nullptr;
};

} // namespace pelorin
