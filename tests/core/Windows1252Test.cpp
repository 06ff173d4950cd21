// The Windows-1252 converter, against Qt's ICU codec where there is one.
#include "Windows1252.h"

#include "RowPrinter.h"
#include <QStringDecoder>
#include <QStringEncoder>

#include <gtest/gtest.h>

using namespace relogio;

namespace {
// Qt's ICU-backed codec is the reference where it exists (Linux); a Qt without ICU has none.
class AgainstQtCodec : public ::testing::Test {
protected:
    // QStringDecoder is invalid when Qt does not know the codec name, and a GTEST_SKIP in SetUp
    // keeps the test body from running, so these tests report as skipped rather than failed.
    void SetUp() override {
        if (!QStringDecoder("windows-1252").isValid())
            GTEST_SKIP() << "this Qt has no windows-1252 codec (built without ICU) to compare with";
    }
};
} // namespace

TEST_F(AgainstQtCodec, EveryByteDecodesAsTheReference) {
    QByteArray all;
    for (int b = 0; b < 256; ++b) {
        const QByteArray one(1, char(b));
        // A fresh stateless decoder for each byte means nothing left over from the previous byte
        // can change how this one decodes.
        QStringDecoder reference("windows-1252", QStringDecoder::Flag::Stateless);
        const QString expected = reference.decode(one);
        // Every byte must decode to exactly one UTF-16 unit in the reference; otherwise the
        // single-byte comparison below means nothing, so the test stops here.
        ASSERT_EQ(expected.size(), 1) << "byte " << b;
        EXPECT_EQ(windows1252::toUnicode(one), expected) << "byte " << b;
        all.append(char(b));
    }
    QStringDecoder reference("windows-1252", QStringDecoder::Flag::Stateless);
    // Decoding all 256 bytes in one call checks that each byte's result does not depend on its
    // neighbours.
    EXPECT_EQ(windows1252::toUnicode(all), QString(reference.decode(all)));
}

// Where ICU has a byte for a character we give the same byte and it decodes back to the character;
// where ICU substitutes (its SUB, 0x1A) or drops a default-ignorable character (U+034F …), Windows
// and we give '?'.
TEST_F(AgainstQtCodec, EveryBmpCharacterEncodesAsTheReferenceOrAsQuestionMark) {
    int inCodePage = 0;
    for (char32_t u = 0; u <= 0xFFFF; ++u) {
        // Lone surrogates are not characters the reference can encode one by one; the
        // LoneSurrogates case below covers them.
        if (u >= 0xD800 && u <= 0xDFFF)
            continue;
        const QString text = QString(QChar(char16_t(u)));
        QStringEncoder reference("windows-1252", QStringEncoder::Flag::Stateless);
        const QByteArray expected = reference.encode(text);
        // The reference never gives more than one byte for one character, so comparing against a
        // single byte is enough.
        ASSERT_LE(expected.size(), 1) << "U+" << std::hex << unsigned(u);
        const QByteArray ours = windows1252::fromUnicode(text);
        // An empty result means ICU dropped the character, and 0x1A means ICU substituted it,
        // except for U+001A itself, which really encodes to 0x1A; for example, U+0100 gets 0x1A
        // from ICU, so ours must give '?'.
        if (expected.isEmpty() || (expected == "\x1A" && u != 0x1A)) {
            EXPECT_EQ(ours, "?") << "U+" << std::hex << unsigned(u);
            continue;
        }
        // Counts characters that have a real byte in the code page.
        ++inCodePage;
        EXPECT_EQ(ours, expected) << "U+" << std::hex << unsigned(u);
        // Decoding is a function, so 256 characters that each round-trip must have 256 distinct
        // bytes: every byte value is reached exactly once.
        EXPECT_EQ(windows1252::toUnicode(ours), text) << "U+" << std::hex << unsigned(u);
    }
    EXPECT_EQ(inCodePage, 256);
}

struct EncodeCase {
    const char* name;
    std::u16string text;
    QByteArray bytes;
};

// Lets gtest print a failing case by its name and text instead of a raw dump of the struct's
// bytes.
void PrintTo(const EncodeCase& c, std::ostream* os) {
    relogio::testing::printRow(os, c.name, c.text);
}

class Encode : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(Encode, GivesTheBytesWindowsGives) {
    const EncodeCase& c = GetParam();
    EXPECT_EQ(windows1252::fromUnicode(QStringView(c.text)), c.bytes);
}

// Each case's name becomes the test's name suffix. In Portuguese, '–' gives 0x96 and '€' gives
// 0x80. The "5" is a separate literal because a hex escape takes every hex digit that follows it.
// A surrogate pair gives one '?', and each lone surrogate gives its own '?'.
INSTANTIATE_TEST_SUITE_P(
    Windows1252, Encode,
    ::testing::Values(EncodeCase{"Empty", u"", ""},
                      EncodeCase{"Portuguese", u"Horário de verão – €5",
                                 QByteArray("Hor\xE1rio de ver\xE3o \x96 \x80"
                                            "5")},
                      EncodeCase{"HolesKeepTheirControl", u"\u0081\u008D\u008F\u0090\u009D",
                                 "\x81\x8D\x8F\x90\x9D"},
                      EncodeCase{"NulIsKept", std::u16string(u"a\0b", 3), QByteArray("a\0b", 3)},
                      EncodeCase{"OutsideIsQuestionMark", u"a\u0100\u4E00\uFFFDz", "a???z"},
                      EncodeCase{"PairIsOneCharacter", u"x\U0001F600y", "x?y"},
                      EncodeCase{"LoneSurrogates", std::u16string{u'\xD800', u'a', u'\xDC00'}, "?a?"}),
    [](const ::testing::TestParamInfo<EncodeCase>& info) { return info.param.name; });

TEST(Windows1252, DecodesTheHighHalfByItsOwnTable) {
    // Each byte is paired with its character, in order: 0x80 '€', 0x8A 'Š', 0x9F U+0178, 0xA0
    // no-break space, 0xFF 'ÿ'.
    EXPECT_EQ(windows1252::toUnicode("\x80\x8A\x9F\xA0\xFF"), QString::fromUtf16(u"€Š\u0178\u00A0ÿ"));
    // Explicit lengths keep the embedded NUL, so the decoder must not stop at it.
    EXPECT_EQ(windows1252::toUnicode(QByteArrayView("a\0b", 3)), QString::fromUtf16(u"a\0b", 3));
    // A null view decodes to an empty string.
    EXPECT_TRUE(windows1252::toUnicode(QByteArrayView()).isEmpty());
}
