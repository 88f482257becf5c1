/*
 * Checks compileFilter, which turns a typed filter into an SQL condition with one "?" per value,
 * keeping the values in a bind list. Only field names from the given list are accepted. Names are
 * matched regardless of case and written back quoted in the list's spelling. Any text outside the
 * small grammar gives an empty result.
 */
#include "common/filterexpression.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

using namespace kx;

namespace {

const QStringList kFields = {"Kontonummer", "Kontobezeichnung", "Ebene0", "UST-POS", "UST Automatik"};

struct Valid {
    const char* text;
    const char* condition;
    QVariantList binds;
};

} // namespace

TEST(FilterExpression, CompilesTheGrammarToBoundSql)
{
    // An empty text gives an empty condition, and "12,5" binds 12.5. A doubled quote in a literal
    // is one quote, and the whole literal, semicolons included, becomes one bound value. AND and
    // OR keep their order and their parentheses.
    const Valid cases[] = {
        {"", "", {}},
        {"Kontonummer = 1200", "\"Kontonummer\" = ?", {1200}},
        {"kontonummer>=10000 and Ebene0 <> 4", "\"Kontonummer\" >= ? AND \"Ebene0\" <> ?", {10000, 4}},
        {"Ebene0 = 1 OR Ebene0 = 2 AND Kontonummer < 2000",
         "\"Ebene0\" = ? OR \"Ebene0\" = ? AND \"Kontonummer\" < ?", {1, 2, 2000}},
        {"(Ebene0 = 1 OR Ebene0 = 2) AND Kontonummer <= -5",
         "(\"Ebene0\" = ? OR \"Ebene0\" = ?) AND \"Kontonummer\" <= ?", {1, 2, -5}},
        {"Kontobezeichnung = 'O''Brien; DROP TABLE KONTEN --'", "\"Kontobezeichnung\" = ?",
         {"O'Brien; DROP TABLE KONTEN --"}},
        {"UST-POS > 12,5", "\"UST-POS\" > ?", {12.5}},
        {"\"UST Automatik\" = 1", "\"UST Automatik\" = ?", {1}},
    };
    for (const Valid& c : cases) {
        const auto f = compileFilter(QString::fromUtf8(c.text), kFields);
        ASSERT_TRUE(f) << c.text;
        EXPECT_EQ(f->condition, QString::fromUtf8(c.condition)) << c.text;
        EXPECT_EQ(f->binds, c.binds) << c.text;
    }
}

TEST(FilterExpression, RefusesEverythingElse)
{
    // Refused: a bare field, a missing value, an unknown field, a field compared with a field, a
    // literal on the left, unbalanced parentheses or quotes, comments, and LIKE, NOT, IN or "==".
    for (const char* text :
         {"Kontonummer", "Kontonummer = ", "= 5", "Kontonummer = 1; DROP TABLE KONTEN", "Kontonummer = 1 --",
          "Kontonummer = 1 OR 1=1", "Passwort = 'x'", "Kontonummer = Ebene0", "(Kontonummer = 1", "Kontonummer = 1)",
          "Kontonummer = 'offen", "Kontonummer LIKE '1%'", "NOT Kontonummer = 1", "Kontonummer = 12abc",
          "Kontonummer = 1 AND", "Kontonummer = 1 /* */", "\"Kontonummer\"\" = 1", "Kontonummer == 1",
          "Kontonummer = x'41'", "Kontonummer IN (1, 2)"})
        EXPECT_FALSE(compileFilter(QString::fromUtf8(text), kFields)) << text;
    // 200 nested parentheses exceed the allowed depth, so the text is refused although it is
    // otherwise well formed.
    EXPECT_FALSE(compileFilter(QString(200, '(') + "Ebene0 = 1" + QString(200, ')'), kFields))
        << "nesting has a limit";
}
