/*
 * Holds a WrappingLabel against a plain QLabel that goes through the same changes: after each one
 * both must give the same heights. The plain label works as the reference, so no expected pixel
 * heights are written down and the test does not depend on the fonts installed.
 */
#include "app/ui/plain_label.h"
#include "app/ui/wrapping_label.h"

#include <QApplication>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// The heights a plain QLabel in the same state gives, for widths a layout asks.
void expectHeightsOfAPlainLabel(const QLabel& remembering, const QLabel& reference)
{
    for (int width : {40, 90, 160, 320, 640})
        EXPECT_EQ(remembering.heightForWidth(width), reference.heightForWidth(width)) << "width " << width;
}

} // namespace

TEST(WrappingLabelTest, EveryChangeTheHeightDependsOnIsMeasuredAgain)
{
    const QString text = QStringLiteral("Καλώς ήρθες στο σκάφος σου, everything for your boat in one app");
    QWidget parent;
    parent.resize(700, 500);
    auto* remembering = new WrappingLabel(text, &parent);
    auto* reference = new QLabel(text, &parent);
    // The reference gets by hand the plain text format and word wrap that the comparison expects
    // of a WrappingLabel as built.
    reference->setTextFormat(Qt::PlainText);
    reference->setWordWrap(true);
    parent.show();

    // The changes add up, so their order matters: each is applied on top of those before it, and
    // the two style sheet steps append to the sheet the label already has.
    const struct {
        const char* change;
        std::function<void(QLabel*)> apply;
    } steps[] = {
        {"as built", [](QLabel*) {}},
        {"a longer text", [](QLabel* l) { l->setText(l->text() + QStringLiteral(" and a few more words to wrap")); }},
        {"a larger face", [](QLabel* l) { styleLabel(l, 23, 800, QColor(Qt::white)); }},
        {"a margin", [](QLabel* l) { l->setMargin(9); }},
        {"an indent", [](QLabel* l) { l->setIndent(30); }},
        {"contents margins", [](QLabel* l) { l->setContentsMargins(4, 14, 12, 3); }},
        {"padding from a style sheet", [](QLabel* l) { l->setStyleSheet(l->styleSheet() + QStringLiteral(" padding: 6px 20px;")); }},
        {"a font from a style sheet", [](QLabel* l) { l->setStyleSheet(l->styleSheet() + QStringLiteral(" font-size: 11px;")); }},
        {"a minimum width", [](QLabel* l) { l->setMinimumWidth(200); }},
        {"right to left", [](QLabel* l) { l->setLayoutDirection(Qt::RightToLeft); }},
        {"centred", [](QLabel* l) { l->setAlignment(Qt::AlignCenter); }},
        {"no wrapping", [](QLabel* l) { l->setWordWrap(false); }},
        {"wrapping again, rich text", [](QLabel* l) {
             // The step before switched wrapping off, so it comes back on before the rich text is
             // measured.
             l->setWordWrap(true);
             l->setTextFormat(Qt::RichText);
             l->setText(QStringLiteral("<b>Bold</b> words and <i>more</i> words to wrap over the lines"));
         }},
        {"an empty text", [](QLabel* l) {
             l->setTextFormat(Qt::PlainText);
             l->setText(QString());
         }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.change);
        // The same five widths were asked for in the step before, so a height remembered from then
        // and not dropped would show up here.
        step.apply(remembering);
        step.apply(reference);
        // Lets events that the change posted arrive before the heights are read.
        QApplication::processEvents();
        expectHeightsOfAPlainLabel(*remembering, *reference);
        // Asked again, the answers stay the same.
        expectHeightsOfAPlainLabel(*remembering, *reference);
    }
}
