/*
 * Checks that QtGreekTexts puts Greek in place of Qt's own words on buttons, edit menus and the
 * file dialog, and takes it out again when the language is English or the object is destroyed. The
 * tests change the language through LanguageController alone, so they also cover the link between
 * the two. Qt tells existing widgets of the change through the event loop, so events must be
 * processed before their texts are read.
 */
#include "app/core/qt_greek_texts.h"

#include "app/core/language_controller.h"
#include "tests/support/screen_test.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeView>
#include <gtest/gtest.h>
#include <memory>

using namespace pelorin;

namespace {

class QtGreekTextsTest : public test::ScreenTest<> {
protected:
    static QString buttonText(const QDialogButtonBox& box, QDialogButtonBox::StandardButton which)
    {
        // button() returns null for a button the box was not made with, so ask only for those
        // named in its constructor.
        return box.button(which)->text();
    }
    // The edit menu of a text field as Qt builds it now, its entries without their keys joined
    // by "|".
    static QString editMenu()
    {
        // A new field and menu each time, because the entries get their texts when the menu is
        // built. The field is declared first so that it outlives the menu, which the caller owns.
        QLineEdit field(QStringLiteral("abc"));
        std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
        QStringList entries;
        for (QAction* action : menu->actions()) {
            // A separator would add an empty entry. The text is cut at the tab before the
            // shortcut, which differs by platform.
            if (!action->isSeparator())
                entries << action->text().section(QLatin1Char('\t'), 0, 0);
        }
        return entries.join(QLatin1Char('|'));
    }
};

} // namespace

TEST_F(QtGreekTextsTest, QtsOwnTextsFollowTheLanguageBothWays)
{
    QObject owner;
    // A plain pointer, since the test deletes it early. A QObject leaves its parent's list when
    // destroyed, so owner does not delete it again.
    auto* texts = new QtGreekTexts(&owner);
    EXPECT_FALSE(texts->installed());
    QDialogButtonBox box(QDialogButtonBox::Save | QDialogButtonBox::Cancel | QDialogButtonBox::Yes
                         | QDialogButtonBox::No);
    const struct {
        QDialogButtonBox::StandardButton button;
        const char* english;
        const char* greek;
    } buttons[] = {
        {QDialogButtonBox::Cancel, "Cancel", "Ακύρωση"},
        {QDialogButtonBox::Save, "Save", "Αποθήκευση"},
        {QDialogButtonBox::Yes, "&Yes", "&Ναι"},
        {QDialogButtonBox::No, "&No", "Ό&χι"},
    };
    const QString englishMenu = QStringLiteral("&Undo|&Redo|Cu&t|&Copy|&Paste|Delete|Select All");
    EXPECT_EQ(editMenu(), englishMenu);

    // The box made before the switch changes its buttons too.
    LanguageController::instance().setLanguage(QStringLiteral("el"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(texts->installed());
    for (const auto& b : buttons)
        EXPECT_EQ(buttonText(box, b.button), QString::fromUtf8(b.greek)) << b.english;
    EXPECT_EQ(editMenu(), QStringLiteral("&Αναίρεση|Ε&πανάληψη|Απο&κοπή|Α&ντιγραφή|&Επικόλληση|Διαγραφή|Επιλογή όλων"));

    LanguageController::instance().setLanguage(QStringLiteral("en"));
    QCoreApplication::processEvents();
    // English comes back by taking the Greek texts out, so that Qt's built-in ones show through.
    EXPECT_FALSE(texts->installed());
    for (const auto& b : buttons)
        EXPECT_EQ(buttonText(box, b.button), QString::fromLatin1(b.english));
    EXPECT_EQ(editMenu(), englishMenu);

    // Greek again, then gone with its owner: Qt's English, and nothing left pointing at it.
    LanguageController::instance().setLanguage(QStringLiteral("el"));
    QCoreApplication::processEvents();
    EXPECT_EQ(buttonText(box, QDialogButtonBox::Cancel), QStringLiteral("Ακύρωση"));
    // Deleted while Greek is still the language, so the clean-up must come from the destruction
    // and not from a language change.
    delete texts;
    QCoreApplication::processEvents();
    EXPECT_EQ(buttonText(box, QDialogButtonBox::Cancel), QStringLiteral("Cancel"));
    EXPECT_EQ(editMenu(), englishMenu);
}

TEST_F(QtGreekTextsTest, AGreekFileDialogLeavesNoQtEnglishInSight)
{
    LanguageController::instance().setLanguage(QStringLiteral("el"));
    // Made after the switch, so it must look at the current language when constructed and not just
    // wait for a change.
    QtGreekTexts texts;
    const struct {
        QFileDialog::AcceptMode mode;
        const char* accept;
    } dialogs[] = {{QFileDialog::AcceptOpen, "Άνοιγμα"}, {QFileDialog::AcceptSave, "Αποθήκευση"}};
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.accept);
        QFileDialog dialog(nullptr, QStringLiteral("Εξαγωγή"));
        // A native dialog would give findChild no child widgets to read.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(d.mode);
        dialog.setNameFilter(QStringLiteral("PDF (*.pdf)"));
        dialog.show();
        QCoreApplication::processEvents();
        QStringList labels;
        // These are the object names Qt gives the parts of its own dialog; findChild needs the
        // exact name and type.
        for (const char* name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
            labels << dialog.findChild<QLabel*>(QLatin1String(name))->text();
        EXPECT_EQ(labels,
                  (QStringList{QStringLiteral("Αναζήτηση σε:"), QStringLiteral("Ό&νομα αρχείου:"),
                               QStringLiteral("Αρχεία τύπου:")}));
        auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        // Hides the outer texts inside the loop; the QtGreekTexts object stays alive and at work.
        QStringList texts;
        for (QAbstractButton* button : buttons->buttons())
            texts << button->text().remove(QLatin1Char('&'));
        EXPECT_EQ(texts.size(), 2);
        // Looks for the label at any place, since the order of the buttons differs by platform.
        EXPECT_TRUE(texts.contains(QStringLiteral("Ακύρωση"))) << texts.join(QLatin1Char(',')).toStdString();
        EXPECT_TRUE(texts.contains(QString::fromUtf8(d.accept))) << texts.join(QLatin1Char(',')).toStdString();
        QHeaderView* header = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))->header();
        QStringList columns;
        for (int i = 0; i < header->count(); ++i)
            columns << header->model()->headerData(i, Qt::Horizontal).toString();
        EXPECT_EQ(columns,
                  (QStringList{QStringLiteral("Όνομα"), QStringLiteral("Μέγεθος"), QStringLiteral("Τύπος"),
                               QStringLiteral("Τροποποίηση")}));
        for (const char* name : {"backButton", "forwardButton", "toParentButton", "newFolderButton"}) {
            const QString tip = dialog.findChild<QWidget*>(QLatin1String(name))->toolTip();
            // Asks for no Latin letter instead of exact words, which catches English left anywhere
            // in the tip.
            EXPECT_FALSE(tip.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))))
                << name << ": " << tip.toStdString();
        }
    }
}
