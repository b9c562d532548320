#pragma once

#include "app/core/field_problem.h"
#include "app/core/json_value.h"
#include "app/core/row.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace pelorin {

// Where a service the user adds is shown: its category and unit, and the label offered.
struct CustomServiceDestination {
    QString category;
    std::optional<QString> unit;
    QString label;
};

// A new service as typed: the name trimmed, the intervals as whole numbers or none.
struct CustomServiceDraft {
    QString name;
    std::optional<qint64> intervalHours;
    std::optional<qint64> intervalMonths;

    static CustomServiceDraft read(const QString& name, const QString& hours, const QString& months);
    // Typed intervals that are not whole numbers stop the save: keyed "hours" and "months".
    static FieldProblems problems(const QString& hours, const QString& months, const QString& language);
};

class CustomServiceDestinations {
public:
    // The choices of a tab, the first preselected. With "engine" among the categories (the
    // Engines tab): the engines, then the generators. Otherwise each engine and generator as
    // other component, starter and alternator, each outboard (its starter and alternator only
    // when its identity says so), and "Other systems" last. Counts are bounded as the tabs bound
    // them, so a damaged count never offers more units than the tabs show.
    static std::vector<CustomServiceDestination> forTab(const QStringList& categories, const std::optional<Row>& config,
                                                        const JsonValue& identities, const QString& language);
};

} // namespace pelorin
