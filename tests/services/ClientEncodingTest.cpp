// The client encodings' conversions both ways, by PostgreSQL's names.
#include "ClientEncoding.h"

#include <gtest/gtest.h>
#include <optional>

using namespace relogio::services;

namespace {

struct EncodingCase {
    const char* pgName; ///< as the server confirms it
    QString text;
    QByteArray bytes;
    friend void PrintTo(const EncodingCase& c, std::ostream* out) { *out << c.pgName; }
};

class ClientEncodings : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(ClientEncodings, ConvertBothWaysByPostgreSQLsName) {
    const std::optional<ClientEncoding> encoding =
        ClientEncoding::named(QString::fromLatin1(GetParam().pgName));
    ASSERT_TRUE(encoding.has_value());
    EXPECT_EQ(encoding->encode(GetParam().text), GetParam().bytes);
    EXPECT_EQ(encoding->decode(GetParam().bytes.constData(), int(GetParam().bytes.size())), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ClientEncodings,
    ::testing::Values(
        EncodingCase{"UTF8", QString::fromUtf16(u"a\u00e9\u20ac"), QByteArray("a\xC3\xA9\xE2\x82\xAC")},
        EncodingCase{"LATIN1", QString::fromUtf16(u"a\u00e9"), QByteArray("a\xE9")},
        // PostgreSQL checks nothing in SQL_ASCII: each byte is one character, 0x80 no euro sign.
        EncodingCase{"SQL_ASCII", QString::fromUtf16(u"\u0080\u00e9"), QByteArray("\x80\xE9")},
        EncodingCase{"WIN1252", QString::fromUtf16(u"\u20ac\u00e9\u0178"), QByteArray("\x80\xE9\x9F")}),
    [](const auto& info) { return std::string(info.param.pgName); });

TEST(ClientEncodingNames, AnEncodingTheProgramDoesNotConvertIsRefused) {
    // PostgreSQL confirms its names in capitals; a name in other letters is none of them.
    for (const char* name : {"EUC_JP", "LATIN9", "WIN1251", "win1252", "utf8", ""})
        EXPECT_FALSE(ClientEncoding::named(QString::fromLatin1(name)).has_value()) << name;
}

} // namespace
