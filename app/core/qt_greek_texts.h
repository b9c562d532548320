#pragma once

#include <QTranslator>

namespace pelorin {

// Qt's own texts (standard buttons, the edit menu of text fields, the file, message and print
// dialogs) in Greek while the application's language is Greek. Qt brings no Greek of its own,
// so the pairs live here; a text without a pair stays as Qt writes it.
class QtGreekTexts : public QTranslator {
    Q_OBJECT
public:
    // Follows LanguageController from now on, starting with its language now. Leaves the
    // application with its parent.
    explicit QtGreekTexts(QObject* parent = nullptr);

    // Whether Qt's widgets read their texts from here now.
    bool installed() const { return m_installed; }

    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;

private:
    void follow();

    bool m_installed = false;
};

} // namespace pelorin
