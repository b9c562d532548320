#pragma once

#include <QObject>
#include <QString>

namespace pelorin {

// The user's language, `el` or `en`, kept in the preferences store. Every screen picks its
// Greek or English texts from here; the root rebuilds when it changes.
class LanguageController : public QObject {
    Q_OBJECT
public:
    static LanguageController& instance();
    // Back to the process-start value (`en`, not loaded) for the next test.
    static void resetForTesting();

    QString language() const { return m_language; }

    // Reads "app_language": only the exact text "el" gives Greek. Always notifies.
    void load();
    // Accepts "el" or "en" only (ArgumentError otherwise, nothing written). Writes the code,
    // then notifies only when the language actually changed.
    void setLanguage(const QString& code);

signals:
    void changed();

private:
    LanguageController() = default;
    QString m_language = QStringLiteral("en");
};

} // namespace pelorin
