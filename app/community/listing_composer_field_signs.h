#pragma once

#include <utility>
#include <vector>

class QAction;
class QLineEdit;

namespace pelorin {

// The signs at the head of the composer's fields, drawn again on a theme switch.
class ListingComposerFieldSigns {
public:
    enum class Sign { Place, Calendar, Pay };

    // The sign's action, at the field's leading edge.
    QAction* add(QLineEdit* field, Sign sign);
    void restyle() const;

private:
    std::vector<std::pair<QAction*, Sign>> m_signs;
};

} // namespace pelorin
