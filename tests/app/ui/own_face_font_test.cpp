/*
 * Checks that a font is kept from borrowing characters of other fonts just when it can draw the
 * whole text itself. The bundled face is loaded from the source tree, and the style strategy of
 * the resulting font tells which way the choice went. One case goes through single texts, the
 * other changes the text of one widget.
 */
#include "app/ui/own_face_font.h"

#include <QFontDatabase>
#include <gtest/gtest.h>

using namespace pelorin;

namespace {

bool keepsToItsFace(const QFont& font)
{
    // With NoFontMerging set, Qt does not look in other fonts for a missing character.
    return font.styleStrategy() & QFont::NoFontMerging;
}

// The bundled text face, so the cases do not hang on the machine's fonts.
QFont bundledFace()
{
    // The static id loads the file once, however often the face is asked for. PELORIN_SOURCE_DIR
    // has to point at the source tree.
    static const int id = QFontDatabase::addApplicationFont(qEnvironmentVariable("PELORIN_SOURCE_DIR")
                                                            + QStringLiteral("/assets/fonts/Roboto-Regular.ttf"));
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    QFont font(families.value(0));
    font.setPixelSize(14);
    return font;
}

} // namespace

TEST(OwnFaceFontTest, AFaceIsKeptOnlyForATextItHasEveryCharacterOf)
{
    // Without a family name the cases below would run on some other font.
    ASSERT_FALSE(bundledFace().family().isEmpty());
    const struct {
        QString text;
        bool ownFace;
    } cases[] = {
        {QStringLiteral("Everything for your boat. One app."), true},
        {QString::fromUtf8("Όλα για το σκάφος σου. Σε μία εφαρμογή."), true},
        {QStringLiteral("Fish & Chips: 12,50 (\"a\")"), true},
        {QString(), true},
        // A character outside the face: merging stays, or it would show as a box.
        {QString::fromUtf8("Aura \U0001F6A2"), false},
        {QString::fromUtf8("\U0001F6A2"), false},
    };
    for (const auto& each : cases) {
        const QFont font = ownFaceFont(bundledFace(), each.text);
        EXPECT_EQ(keepsToItsFace(font), each.ownFace) << each.text.toStdString();
        EXPECT_EQ(font.pixelSize(), 14);
        EXPECT_EQ(font.family(), bundledFace().family());
    }
}

TEST(OwnFaceFontTest, AWidgetWhoseTextChangesMergesFacesAgainWhenItsFaceNoLongerHasIt)
{
    QWidget widget;
    widget.setFont(bundledFace());
    keepToOwnFace(&widget, QStringLiteral("Continue"));
    EXPECT_TRUE(keepsToItsFace(widget.font()));
    keepToOwnFace(&widget, QString::fromUtf8("Continue \U0001F6A2"));
    EXPECT_FALSE(keepsToItsFace(widget.font()));
    // Greek is within the face, so the flag comes back after the emoji had cleared it.
    keepToOwnFace(&widget, QString::fromUtf8("Συνέχεια"));
    EXPECT_TRUE(keepsToItsFace(widget.font()));
}
