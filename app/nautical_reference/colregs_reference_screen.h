#pragma once

#include "app/nautical_reference/colregs_rule_summaries.h"

#include <QWidget>

namespace pelorin {

class CentredList;

// One quick-reference table of the collision regulations (lights and shapes, sound signals or
// right of way) as expandable cards, each with its drawing where the row has one.
class ColregsReferenceScreen : public QWidget {
    Q_OBJECT
public:
    explicit ColregsReferenceScreen(ColregsReferenceKind kind, QWidget* parent = nullptr);

    ColregsReferenceKind kind() const { return m_kind; }

private:
    void rebuild();

    ColregsReferenceKind m_kind;
    CentredList* m_list = nullptr;
};

// The page title of a kind, in the language.
QString colregsReferenceTitle(ColregsReferenceKind kind, const QString& language);

} // namespace pelorin
