#pragma once

#include <QWidget>

namespace pelorin {

class CentredList;
class NauticalAppBar;

// Greek or English. Title and choices follow LanguageController.
class LanguageSettingsScreen : public QWidget {
    Q_OBJECT
public:
    explicit LanguageSettingsScreen(QWidget* parent = nullptr);

private:
    void build();
    void choose(const QString& code);

    NauticalAppBar* m_bar = nullptr;
    CentredList* m_list = nullptr;
};

} // namespace pelorin
