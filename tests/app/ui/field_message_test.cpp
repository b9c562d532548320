#include "app/ui/field_message.h"
#include "tests/app/ui/ui_test_support.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// A form as the dialogs build one: a scrolled column of captions and controls, the last of
// them a button that stays below the fields.
class FieldMessageTest : public test::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        m_scroll = new QScrollArea;
        m_scroll->setWidgetResizable(true);
        auto* form = new QWidget;
        m_column = new QVBoxLayout(form);
        m_line = add(new QLineEdit(form), "nameField");
        m_text = add(new QPlainTextEdit(form), "notesField");
        m_choice = add(new QComboBox(form), "kindField");
        m_choice->addItems({QStringLiteral("Spare part"), QStringLiteral("Consumable")});
        for (int i = 0; i < 12; ++i)
            add(new QLineEdit(form), "filler");
        m_last = add(new QLineEdit(form), "priceField");
        m_button = add(new QPushButton(QStringLiteral("Save"), form), "saveButton");
        m_column->addStretch(1);
        m_scroll->setWidget(form);
        navigatorWithRoot(m_scroll, QSize(480, 360));
        settle();
    }

    template <typename T> T* add(T* control, const char* name)
    {
        m_column->addWidget(new QLabel(QString::fromLatin1(name), control->parentWidget()));
        control->setObjectName(QLatin1String(name));
        m_column->addWidget(control);
        return control;
    }
    static void settle()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
    bool inSight(const QWidget* widget) const
    {
        const QRect shown(widget->mapTo(m_scroll->viewport(), QPoint(0, 0)), widget->size());
        return widget->isVisible() && m_scroll->viewport()->rect().contains(shown);
    }
    static bool messageShown(const QWidget* field)
    {
        const QLabel* message = fieldMessageLabel(field);
        return message && message->isVisible();
    }

    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_column = nullptr;
    QLineEdit* m_line = nullptr;
    QPlainTextEdit* m_text = nullptr;
    QComboBox* m_choice = nullptr;
    QLineEdit* m_last = nullptr;
    QPushButton* m_button = nullptr;
};

} // namespace

// The message goes with the edit that may mend its fault, whatever kind of control the field
// is, and the fields below stay where they were when it goes.
TEST_F(FieldMessageTest, AMessageGoesAtItsFieldsNextEditAndTheFieldsBelowStayPut)
{
    const struct {
        const char* what;
        QWidget* field;
        std::function<void()> edit;
    } cases[] = {
        {"a line", m_line, [this] { QTest::keyClicks(m_line, QStringLiteral("Impeller")); }},
        {"a text", m_text, [this] { QTest::keyClicks(m_text, QStringLiteral("Spare")); }},
        {"a choice", m_choice, [this] { m_choice->setCurrentIndex(1 - m_choice->currentIndex()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setFieldMessage(c.field, QStringLiteral("Name required"));
        settle();
        ASSERT_TRUE(messageShown(c.field));
        EXPECT_EQ(c.field->toolTip(), QStringLiteral("Name required"));
        const int below = m_button->y();

        // Another field's edit leaves it.
        QTest::keyClicks(m_last, QStringLiteral("1"));
        EXPECT_TRUE(messageShown(c.field));

        c.edit();
        settle();
        EXPECT_FALSE(messageShown(c.field));
        EXPECT_EQ(c.field->toolTip(), QString());
        EXPECT_EQ(m_button->y(), below) << "the room of the message stays";

        // Shown again by the next save, it goes again at the next edit.
        setFieldMessage(c.field, QStringLiteral("Enter a number, e.g. 12.50."));
        EXPECT_TRUE(messageShown(c.field));
        c.edit();
        EXPECT_FALSE(messageShown(c.field));
    }
}

// A line that was never shown takes no room: a form without faults is laid out as built.
TEST_F(FieldMessageTest, ALineNeverShownTakesNoRoomAndAHelpLineKeepsItsRoomToo)
{
    const int before = m_button->y();
    setFieldMessage(m_line, QString());
    auto* help = new QLabel;
    m_column->insertWidget(m_column->indexOf(m_line) + 1, help);
    help->hide();
    settle();
    EXPECT_EQ(m_button->y(), before);
    EXPECT_EQ(fieldMessageLabel(m_line), nullptr);

    showFieldLine(help, QStringLiteral("E.g. 125.50 — no thousands separator"));
    settle();
    const int withHelp = m_button->y();
    EXPECT_GT(withHelp, before);
    // Without a control it stays through edits, and when it goes its room stays.
    QTest::keyClicks(m_line, QStringLiteral("x"));
    EXPECT_TRUE(help->isVisible());
    showFieldLine(help, QString());
    settle();
    EXPECT_FALSE(help->isVisible());
    EXPECT_EQ(m_button->y(), withHelp);
}

// One line at the top of a form that names the field at fault follows that field alone, and
// the next field it names after another save.
TEST_F(FieldMessageTest, ALineFollowsOnlyTheFieldItWasLastShownFor)
{
    auto* top = new QLabel;
    m_column->insertWidget(0, top);
    showFieldLine(top, QStringLiteral("Customer required"), m_line);
    showFieldLine(top, QStringLiteral("End before start"), m_last);
    QTest::keyClicks(m_line, QStringLiteral("Eleni"));
    EXPECT_TRUE(top->isVisible()) << "the field of the earlier refusal no longer clears it";
    QTest::keyClicks(m_last, QStringLiteral("2"));
    EXPECT_FALSE(top->isVisible());
}

// The first faulty field of a save, scrolled out of sight, comes back into view with the name
// above it and the message below it, and takes the focus.
TEST_F(FieldMessageTest, TheFirstFaultyFieldComesIntoViewWithItsNameAndMessage)
{
    QScrollBar* bar = m_scroll->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the form must scroll for this check";
    bar->setValue(bar->maximum());
    ASSERT_FALSE(inSight(m_line));

    EXPECT_FALSE(showFieldProblems({{QStringLiteral("name"), QStringLiteral("Name required")},
                                    {QStringLiteral("price"), QStringLiteral("Invalid price")}},
                                   {{QStringLiteral("price"), m_last}, {QStringLiteral("name"), m_line}}));
    settle();
    QLabel* caption = nullptr;
    for (QLabel* label : m_scroll->widget()->findChildren<QLabel*>())
        caption = label->text() == QLatin1String("nameField") ? label : caption;
    ASSERT_TRUE(caption);
    EXPECT_TRUE(inSight(caption));
    EXPECT_TRUE(inSight(m_line));
    EXPECT_TRUE(inSight(fieldMessageLabel(m_line)));
    EXPECT_TRUE(m_line->hasFocus()) << "the problems' order, not the fields', names the first";
    EXPECT_TRUE(messageShown(m_last));

    // A save without problems takes every message away.
    EXPECT_TRUE(showFieldProblems({}, {{QStringLiteral("price"), m_last}, {QStringLiteral("name"), m_line}}));
    EXPECT_FALSE(messageShown(m_line));
    EXPECT_FALSE(messageShown(m_last));
}
