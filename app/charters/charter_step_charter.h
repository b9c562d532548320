#pragma once

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace pelorin {

struct CharterEditorValues;
class CharterTextField;

// The charter editor's first step: the usage type with its VAT card, the dates and times, single
// or multi-day, the bareboat skippers and the customer. Every choice redraws the step; texts
// live in the editor's values, so they survive the redraw.
class CharterStepCharter : public QWidget {
    Q_OBJECT
public:
    CharterStepCharter(CharterEditorValues& values, bool readOnly, QWidget* parent = nullptr);

signals:
    void changed();

private:
    void build();
    // After a choice: the step is drawn again and the editor hears of it.
    void rebuild();
    QWidget* buildUsageType(QWidget* parent);
    QWidget* buildVatCard(QWidget* parent);
    QWidget* buildCharterType(QWidget* parent);
    QWidget* buildSkippers(QWidget* parent);
    CharterTextField* field(const QString& key, QWidget* parent, const QString& label = {});
    QWidget* pair(CharterTextField* left, CharterTextField* right, QWidget* parent);

    CharterEditorValues& m_values;
    const bool m_readOnly;
    QVBoxLayout* m_layout = nullptr;
    QPointer<QWidget> m_content;
};

} // namespace pelorin
