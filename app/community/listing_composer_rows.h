#pragma once

#include "app/maritime_cv/listing_options.h"

#include <QMap>
#include <QString>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class QWidget;

namespace pelorin {

// The listing form's rows, each built once under its name and shown under its condition, and
// the controls they hold.
class ListingComposerRows {
public:
    // A row at the foot of the column, found again by its name.
    QWidget* add(QVBoxLayout* column, const char* name);
    void show(const QString& name, bool visible) const;

    static QLabel* caption(const QString& text, QWidget* parent);
    static QComboBox* selector(const char* name, QWidget* parent);
    // The options with a leading "—" for none; an elided label keeps the whole one as its tip.
    static void fillOptions(QComboBox* box, const ListingOptions& options, const QString& language, bool elide = false);
    // A line whose typing is held to its limit (and to digits); store gets what was kept.
    static QLineEdit* lineField(const char* name, int maxLength, bool digitsOnly, QWidget* parent,
                                std::function<void(const QString&)> store);

private:
    QMap<QString, QWidget*> m_rows;
};

} // namespace pelorin
