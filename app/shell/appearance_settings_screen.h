#pragma once

#include "app/ui/theme_controller.h"

#include <QWidget>

namespace pelorin {

class CentredList;

// Light, dark or follow the device. The title follows the language given at opening; the
// choices follow ThemeController.
class AppearanceSettingsScreen : public QWidget {
    Q_OBJECT
public:
    explicit AppearanceSettingsScreen(const QString& language, QWidget* parent = nullptr);

private:
    void build();
    void choose(ThemeMode mode);

    QString m_language;
    CentredList* m_list = nullptr;
};

} // namespace pelorin
