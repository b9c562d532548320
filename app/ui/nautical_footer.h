#pragma once

#include <QWidget>

namespace pelorin {

// The thin bar under every page while someone is signed in: a sea gradient, a wave and the
// name. It takes no pointer input.
class NauticalFooter : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 30;

    explicit NauticalFooter(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace pelorin
