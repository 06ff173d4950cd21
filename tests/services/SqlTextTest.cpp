// Named parameters translated, and statements split, outside quotes, comments and casts.
#include "SqlText.h"

#include <gtest/gtest.h>

using namespace relogio::services;

namespace {

// Input SQL, the text expected with each named parameter replaced by a numbered marker, and the
// distinct names in order of first use.
struct TranslateCase {
    const char* sql;
    const char* expected;
    QStringList names;
};

void PrintTo(const TranslateCase& c, std::ostream* os) {
    *os << c.sql;
}

class NamedParameters : public ::testing::TestWithParam<TranslateCase> {};

TEST_P(NamedParameters, BecomeNumberedMarkersOutsideQuotesCommentsAndCasts) {
    // The call returns the rewritten text and the list of names; the marker $n stands for names[n
    // - 1].
    const auto [text, names] = translateNamedParameters(GetParam().sql);
    EXPECT_EQ(text, GetParam().expected);
    EXPECT_EQ(names, GetParam().names);
}

// In the first case :A reuses $1, so names match without regard to case and the list keeps the
// first spelling; in the others ::int stays a cast, ":2" inside brackets is no name, and ":_n1"
// shows that a name may begin with an underscore.
INSTANTIATE_TEST_SUITE_P(
    Cases, NamedParameters,
    ::testing::Values(
        TranslateCase{"select :a, :b, :A", "select $1, $2, $1", {"a", "b"}},
        TranslateCase{"select :x::int", "select $1::int", {"x"}},
        TranslateCase{"select ':a', \":b\", E'\\':c', :d", "select ':a', \":b\", E'\\':c', $1", {"d"}},
        TranslateCase{
            "select 'it''s :a' -- :b\n, /* :c */ :e", "select 'it''s :a' -- :b\n, /* :c */ $1", {"e"}},
        TranslateCase{"select $f$ :a $f$, $$ :b $$, :c", "select $f$ :a $f$, $$ :b $$, $1", {"c"}},
        // A dollar-quote tag may hold digits after its first character.
        TranslateCase{
            "select $a1$ :x $a1$, $_1$ :y $_1$, :z", "select $a1$ :x $a1$, $_1$ :y $_1$, $1", {"z"}},
        // Block comments nest: the marker inside the outer comment stays text.
        TranslateCase{"select /* a /* b */ :x */ :y", "select /* a /* b */ :x */ $1", {"y"}},
        // An escape string in lower case with an escaped quote; the "e" ending a type name starts none.
        TranslateCase{"select e'\\':a', :b", "select e'\\':a', $1", {"b"}},
        TranslateCase{"select date'\\', :a", "select date'\\', $1", {"a"}},
        TranslateCase{"select a[1:2], :_n1", "select a[1:2], $1", {"_n1"}},
        TranslateCase{"select 1", "select 1", {}}));

// Input text and the statements expected from it, with each piece trimmed and empty pieces left
// out.
struct SplitCase {
    const char* text;
    QStringList pieces;
};

void PrintTo(const SplitCase& c, std::ostream* os) {
    *os << c.text;
}

class SplitStatements : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitStatements, CutsAtSemicolonsOutsideLiteralsAndComments) {
    EXPECT_EQ(splitStatements(QString::fromUtf8(GetParam().text)), GetParam().pieces);
}

// A semicolon inside quotes, dollar quotes, an escape string after \' or a comment never cuts; a
// comment after the last semicolon gives no piece; ";;" and "  ;  " yield nothing between the
// cuts; "select 2 " comes back as "select 2".
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitStatements,
    ::testing::Values(SplitCase{"select 1", {"select 1"}},
                      SplitCase{"drop table if exists t;create temp table t(n int);",
                                {"drop table if exists t", "create temp table t(n int)"}},
                      SplitCase{"select ';' as a; select \"x;y\" from t",
                                {"select ';' as a", "select \"x;y\" from t"}},
                      SplitCase{"select $f$a;b$f$; select E'\\';'", {"select $f$a;b$f$", "select E'\\';'"}},
                      SplitCase{"select 1; -- done; really\n", {"select 1"}},
                      SplitCase{"/* a; b */ select 2 ;;  ", {"/* a; b */ select 2"}},
                      SplitCase{"  ;  ", {}}));

} // namespace
