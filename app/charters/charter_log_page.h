#pragma once

#include "app/charters/charter_log_rules.h"

#include <QMetaType>
#include <QWidget>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

namespace pelorin {

// The log of one charter: its entries in stored order and, for a member who may edit, the
// three buttons that start an entry and an edit button per entry. It only shows; the caller
// opens the entry that was asked for.
class CharterLogPage : public QWidget {
    Q_OBJECT
public:
    // A new entry of the kind, or the stored entry to edit.
    struct Choice {
        QString kind;
        std::optional<CharterLogEntry> entry;
    };

    // Nothing when closed or dismissed.
    static QCoro::Task<std::optional<Choice>> ask(QWidget* over, QString language, std::vector<CharterLogEntry> entries,
                                                  bool mayEdit);

    CharterLogPage(const QString& language, std::vector<CharterLogEntry> entries, bool mayEdit);
    QSize sizeHint() const override;

private:
    QWidget* buildNewButtons(QWidget* parent);
    QWidget* buildEntry(int index, QWidget* parent);

    const QString m_language;
    const std::vector<CharterLogEntry> m_entries;
    const bool m_mayEdit;
};

} // namespace pelorin

Q_DECLARE_METATYPE(pelorin::CharterLogPage::Choice)
