/*
 * Checks the CLI's command-line helpers and its question handling without running a command. It
 * covers option names derived from field names, the two notations for dates and amounts, where
 * global options may stand, and how CliQuestions picks and prints an answer. The parsing tests
 * compare return values. The last test sends a CliQuestions' output into a temporary file and
 * compares the text line by line.
 */
#include "arguments.h"
#include "cliquestions.h"
#include "common/errorlist.h"

#include <cstdio>

#include <gtest/gtest.h>

using namespace kx;
using namespace kx::cli;

TEST(CliArguments, FieldNamesBecomeOptionNames)
{
    // A field name becomes its option name in lower case, with spaces and underscores turned into
    // "-"; a "-" already in the name stays, as "E-Mail" shows.
    const std::pair<const char*, const char*> cases[] = {
        {"Firma1", "firma1"}, {"UST_Art", "ust-art"}, {"AB_Art", "ab-art"}, {"F_Finanznr", "f-finanznr"},
        {"EG Identnummer", "eg-identnummer"}, {"E-Mail", "e-mail"}, {"Kontonummer", "kontonummer"}};
    for (const auto& [field, option] : cases)
        EXPECT_EQ(optionNameForField(field), option);
}

TEST(CliArguments, DatesAndAmountsInBothForms)
{
    EXPECT_EQ(parseDate("2009-07-01"), QDate(2009, 7, 1));
    EXPECT_EQ(parseDate("01.07.2009"), QDate(2009, 7, 1));
    // Month 13 is refused in ISO form, and the slash form is not an accepted notation at all.
    EXPECT_FALSE(parseDate("2009-13-01").isValid());
    EXPECT_FALSE(parseDate("07/01/2009").isValid());

    EXPECT_EQ(parseAmount("1234,56"), 1234.56);
    EXPECT_EQ(parseAmount("1234.56"), 1234.56);
    EXPECT_EQ(parseAmount("-12,5"), -12.5);
    // A dot followed by three digits, with a decimal comma after it, is read as a thousands
    // separator, so "1.234,56" gives 1234.56.
    EXPECT_EQ(parseAmount("1.234,56"), 1234.56);
    // Malformed and empty text give a result that tests false, not a plain 0.
    EXPECT_FALSE(parseAmount("12,3,4x"));
    EXPECT_FALSE(parseAmount(""));
}

TEST(CliArguments, GlobalOptionsAnywhereAndValuesChecked)
{
    QString problem;
    // The global options --format, --data and --answer stand between and after the command words
    // and are lifted out, leaving only "company" and "create" as words. "euro" is passed as a flag
    // name, so it takes no value and does not swallow "--data".
    auto line = parseCommandLine({"company", "--format=json", "create", "--firma1", "A B", "--euro", "--data", "/d",
                                  "--answer", "x=y=Ja"},
                                 {"euro"}, &problem);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->words, QStringList({"company", "create"}));
    EXPECT_TRUE(line->global.json);
    EXPECT_EQ(line->global.dataDir, "/d");
    ASSERT_EQ(line->global.answers.size(), 1);
    EXPECT_EQ(line->global.answers[0].text, "x=y") << "the button follows the last \"=\"";
    EXPECT_EQ(line->options.value(0), (QPair<QString, QString>{"firma1", "A B"}));
    EXPECT_TRUE(line->flags.contains("euro"));

    // Refused: an unknown format, a value option with nothing after it, and a flag that is given a
    // value.
    EXPECT_FALSE(parseCommandLine({"state", "--format", "xml"}, {}, &problem));
    EXPECT_FALSE(parseCommandLine({"company", "create", "--firma1"}, {}, &problem));
    EXPECT_FALSE(parseCommandLine({"--euro=1"}, {"euro"}, &problem));
}

TEST(CliQuestions, AnswerRulesAndTheCautiousDefault)
{
    Question q;
    q.text = "Möchten Sie wirklich beenden ?";
    q.buttons = {"&Ja", "&Nein"};
    EXPECT_EQ(cautiousAnswer(q), 1) << "\"Nein\" without a cancel button";
    // From here "Nein" is also the cancel button, so a run with no matching rule still yields 1.
    q.cancelButton = 1;

    CliQuestions none({});
    EXPECT_EQ(none.ask(q), 1);
    CliQuestions yes(QList<AnswerRule>{{"wirklich", "ja"}});
    EXPECT_EQ(yes.ask(q), 0) << "button names without \"&\", any case";
    CliQuestions other(QList<AnswerRule>{{"anderes", "Ja"}});
    EXPECT_EQ(other.ask(q), 1);
    CliQuestions unknownButton(QList<AnswerRule>{{"wirklich", "Vielleicht"}, {"beenden", "Ja"}});
    EXPECT_EQ(unknownButton.ask(q), 0) << "a rule without that button gives way to the next";

    Question notice;
    notice.buttons = {"&weiter"};
    // A question with a single button has no cautious choice, so the result is -1.
    EXPECT_EQ(cautiousAnswer(notice), -1);
}

TEST(CliQuestions, PrintsQuestionsMessagesAndHints)
{
    FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    {
        // The rule matches by text found in the question. It names "wirklich Löschen", and index 1
        // is chosen even though "Löschen" is also a button, so button names are compared whole.
        CliQuestions ui(QList<AnswerRule>{{"Löschen?", "wirklich Löschen"}}, f);
        Question q;
        q.text = "Mandanten Löschen?";
        q.buttons = {"Löschen", "wirklich Löschen", "&Abbruch"};
        q.cancelButton = 2;
        EXPECT_EQ(ui.ask(q), 1);
        ui.error("Es ging nicht.");
        ErrorList hints;
        hints.add("Konto 4711 fehlt");
        hints.add("Konto 4712 fehlt");
        ui.showHints(hints);
    }
    // The inner block has ended, so ui no longer writes to f when the file is rewound and read.
    std::rewind(f);
    QByteArray text(4096, '\0');
    // At most 4096 bytes are read; resize trims the buffer to the count that fread returns.
    text.resize(qsizetype(std::fread(text.data(), 1, size_t(text.size()), f)));
    std::fclose(f);
    // The question line shows its buttons stripped of "&" and the chosen one after "->". The error
    // follows, then one HINWEIS line per hint in the order they were added.
    EXPECT_EQ(QString::fromUtf8(text), "FRAGE: Mandanten Löschen? [Löschen|wirklich Löschen|Abbruch] -> wirklich Löschen\n"
                                       "MELDUNG: Es ging nicht.\n"
                                       "HINWEIS: Konto 4711 fehlt\n"
                                       "HINWEIS: Konto 4712 fehlt\n");
}
