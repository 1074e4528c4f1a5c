/*
 * Checks the 8x8 font by looking at the bits of its glyphs: which codes are blank, whether the
 * visible characters differ, and where ink may fall in the cell. A glyph is read as eight row
 * bytes from top to bottom, with the leftmost pixel in the highest bit. The layout tests cover
 * whole groups of characters, and a few complete pictures pin exact shapes. Failure messages draw
 * the glyph so that a bad one can be seen in the test output.
 */
#include "machine/font8x8.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace rr {
namespace {

// Renders a glyph as 8 lines of '#'/'.' so failures show the picture.
std::string picture(const Glyph& g) {
    std::string s;
    for (std::uint8_t row : g) {
        // Counts down from bit 7 so that the text reads left to right: a row byte of 0xC0 becomes
        // "##......".
        for (int bit = 7; bit >= 0; --bit) s += ((row >> bit) & 1) ? '#' : '.';
        s += '\n';
    }
    return s;
}

bool isBlank(const Glyph& g) { return g == Glyph{}; }

TEST(Font, SpaceAndCodesOutsidePrintableRangeAreBlank) {
    // The codes sit on both sides of the visible range 33 to 126: 31 and 32 just below it, 127 and
    // 128 just above.
    for (unsigned code : {0u, 10u, 31u, 32u, 127u, 128u, 200u, 255u})
        EXPECT_TRUE(isBlank(glyph(static_cast<unsigned char>(code)))) << "code " << code;
}

TEST(Font, EveryVisibleCharacterHasInkAndADistinctShape) {
    for (unsigned a = 33; a <= 126; ++a) {
        EXPECT_FALSE(isBlank(glyph(static_cast<unsigned char>(a)))) << "'" << char(a) << "'";
        // Starting at a + 1 compares each pair once and never a glyph with itself.
        for (unsigned b = a + 1; b <= 126; ++b)
            EXPECT_NE(glyph(static_cast<unsigned char>(a)), glyph(static_cast<unsigned char>(b)))
                << "'" << char(a) << "' and '" << char(b) << "' look the same";
    }
}

// Row 7 is reserved for descenders and column 7 is the gap between
// characters; anything else there means a glyph was drawn misaligned.
TEST(Font, OnlyDescendersReachTheBottomRowAndOnlyUnderscoreTheLastColumn) {
    // The underscore belongs here because its bar lies on row 7. 'Q' does not, so its tail has to
    // end by row 6.
    constexpr std::string_view descenders = ",;_gjpqy";
    for (unsigned c = 32; c <= 126; ++c) {
        const Glyph& g = glyph(static_cast<unsigned char>(c));
        const bool descends = descenders.find(char(c)) != std::string_view::npos;
        // Works both ways: a listed character with an empty row 7 fails just as an unlisted one
        // with ink there does.
        EXPECT_EQ(g[7] != 0, descends) << "'" << char(c) << "'\n" << picture(g);
        // The underscore fills all eight columns, so neighbouring underscores join into one line.
        if (c == '_') continue;
        // Bit 0 of a row is column 7, the rightmost pixel.
        for (int row = 0; row < 8; ++row)
            EXPECT_EQ(g[row] & 1, 0) << "'" << char(c) << "'\n" << picture(g);
    }
}

// Capitals and digits fill rows 0-6; short lowercase letters start at row 2.
TEST(Font, CapitalsDigitsAndLowercaseSitAtTheRightHeight) {
    std::string tall = "0123456789";
    for (char c = 'A'; c <= 'Z'; ++c) tall += c;
    for (char c : tall) {
        const Glyph& g = glyph(static_cast<unsigned char>(c));
        EXPECT_TRUE(g[0] != 0 && g[6] != 0) << "'" << c << "'\n" << picture(g);
    }
    // 'i' and 'j' are in neither lowercase list, so this test sets no height for them.
    for (char c : std::string_view("acegmnopqrsuvwxyz")) {
        const Glyph& g = glyph(static_cast<unsigned char>(c));
        EXPECT_TRUE(g[0] == 0 && g[1] == 0 && g[2] != 0) << "'" << c << "'\n" << picture(g);
    }
    for (char c : std::string_view("bdfhklt")) {
        const Glyph& g = glyph(static_cast<unsigned char>(c));
        EXPECT_NE(g[0], 0) << "'" << c << "' should have an ascender\n" << picture(g);
    }
}

TEST(Font, SelectedGlyphsHaveTheExpectedShape) {
    struct Case {
        char code;
        const char* art;
    };
    const Case cases[] = {
        {'I', ".####...\n"
              "..##....\n"
              "..##....\n"
              "..##....\n"
              "..##....\n"
              "..##....\n"
              ".####...\n"
              "........\n"},
        {'-', "........\n"
              "........\n"
              "........\n"
              "######..\n"
              "........\n"
              "........\n"
              "........\n"
              "........\n"},
        {'_', "........\n"
              "........\n"
              "........\n"
              "........\n"
              "........\n"
              "........\n"
              "........\n"
              "########\n"},
        {'!', "..##....\n"
              ".####...\n"
              ".####...\n"
              "..##....\n"
              "..##....\n"
              "........\n"
              "..##....\n"
              "........\n"},
        {'H', "##..##..\n"
              "##..##..\n"
              "##..##..\n"
              "######..\n"
              "##..##..\n"
              "##..##..\n"
              "##..##..\n"
              "........\n"},
    };
    // The comparison covers the whole text, so every art string needs eight rows, each with its
    // line end.
    for (const Case& c : cases)
        EXPECT_EQ(picture(glyph(static_cast<unsigned char>(c.code))), c.art) << "'" << c.code << "'";
}

}  // namespace
}  // namespace rr
