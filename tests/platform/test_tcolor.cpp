/*
 * Checks colour conversion both ways. Colours survive a write to text and a read back. System
 * colours take their value from the given QPalette, while fixed colours ignore it.
 */
#include "platform/tcolor.h"

#include <QColor>
#include <QPalette>

#include <gtest/gtest.h>

using namespace zv;

TEST(TColorTest, StoredTextRoundTrips) {
    const struct {
        TColor Color;
        const char *Text;
    } Cases[] = {
        {clBlue, "clBlue"},
        {clNone, "clNone"},
        {clBtnHighlight, "clBtnHighlight"},
        {TColor::FromRGB(1, 2, 3), "197121"},
        {clWindow, "clWindow"},
    };
    // A plain colour's text is its decimal number: FromRGB(1, 2, 3) gives 1 + 2·256 + 3·65536 =
    // 197121, so red sits in the low byte.
    for (const auto &Case : Cases) {
        EXPECT_EQ(ColorToString(Case.Color), Case.Text);
        TColor Read;
        ASSERT_TRUE(StringToColor(Case.Text, Read)) << Case.Text;
        EXPECT_EQ(Read, Case.Color) << Case.Text;
    }
    // Read starts at clBlack, so a good read (matched regardless of case) must overwrite it, and
    // the failed reads after it must leave clSilver.
    TColor Read = clBlack;
    EXPECT_TRUE(StringToColor("CLSILVER", Read));
    EXPECT_EQ(Read, clSilver);
    EXPECT_FALSE(StringToColor("clPurple", Read));
    EXPECT_FALSE(StringToColor("", Read));
    EXPECT_EQ(Read, clSilver);
}

TEST(TColorTest, SystemColoursResolveThroughThePalette) {
    QPalette Palette;
    Palette.setColor(QPalette::Base, QColor(10, 20, 30));
    Palette.setColor(QPalette::Light, QColor(40, 50, 60));
    EXPECT_EQ(ColorToQColor(clWindow, Palette), QColor(10, 20, 30));
    EXPECT_EQ(ColorToQColor(clBtnHighlight, Palette), QColor(40, 50, 60));
    EXPECT_EQ(ColorToQColor(TColor::FromRGB(255, 0, 0), Palette), QColor(255, 0, 0));
    EXPECT_EQ(ColorToQColor(clBlue, Palette), QColor(0, 0, 255));
    EXPECT_FALSE(ColorToQColor(clNone, Palette).isValid());
}
