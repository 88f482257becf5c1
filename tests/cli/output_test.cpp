/*
 * Checks two parts of the command-line output: a JSON writer that streams an object into a C FILE
 * member by member, and the conversion of fixed-point amounts into JSON numbers. The first test
 * builds the expected whole object with QJsonObject, lets JsonObjectWriter write the same parts
 * into a temporary file, and compares the two byte for byte. The second test passes amounts given
 * in millionths through jsonAmount and through jsonValue(amountValue(...)) and expects the same
 * text from both.
 */
#include "output.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cstdio>
#include <gtest/gtest.h>

namespace kx::cli {
namespace {

// The streamed object must be byte for byte what QJsonDocument writes for the
// whole object: scripts compare the output of commands that now stream.
TEST(CliOutput, AStreamedObjectIsTheJsonOfTheWholeObject)
{
    const QJsonObject row1{{"Datum", "2009-06-15"}, {"Brutto", 11.9}, {"Text", "\"Miete\" \\ Büro\n"},
                           {"Leer", QJsonValue::Null}, {"Nr", 42}};
    const QJsonObject row2{{"Teile", QJsonArray{1, "a", QJsonObject{{"x", true}}}}, {"Leer", QJsonObject{}}};
    struct Case {
        const char* name;
        QJsonObject before;
        QString key;
        QList<QJsonObject> elements;
        QJsonObject after;
    };
    const Case cases[] = {
        {"members on both sides", {{"Konto", "1200 Bank"}, {"Zeitraum", "Juni 2009"}}, "rows", {row1, row2},
         {{"totals", QJsonObject{{"Soll", 1.5}, {"Haben", 0}}}}},
        {"an empty array", {{"Zeitraum", "Juni 2009"}}, "rows", {}, {{"totals", QJsonObject{}}}},
        {"nothing before, one element", {}, "accounts", {row1}, {{"period", "Juni 2009"}}},
        {"nothing after", {{"A", 1}}, "b", {row2, row1}, {}},
    };
    for (const Case& c : cases) {
        QJsonObject whole = c.before;
        QJsonArray array;
        for (const QJsonObject& e : c.elements)
            array.append(e);
        // QJsonObject writes its keys in sorted order, so each case already lists its leading
        // keys, the array key and its trailing keys in that order, for example "Zeitraum" < "rows"
        // < "totals" by byte value.
        whole.insert(c.key, array);
        for (auto it = c.after.begin(); it != c.after.end(); ++it)
            whole.insert(it.key(), it.value());

        FILE* file = std::tmpfile();
        ASSERT_NE(file, nullptr);
        {
            // The writer lives in an inner scope, so it is destroyed before the file is flushed
            // and read back.
            JsonObjectWriter writer(c.before, c.key, file);
            for (const QJsonObject& e : c.elements)
                writer.element(e);
            writer.finish(c.after);
        }
        std::fflush(file);
        // After writing, the position is at the end of the temporary file and must go back to the
        // start before reading.
        std::rewind(file);
        QByteArray written;
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
            written.append(buffer, qsizetype(n));
        std::fclose(file);
        EXPECT_EQ(written.toStdString(), QJsonDocument(whole).toJson(QJsonDocument::Indented).toStdString()) << c.name;
    }
}

// An amount is written as its cents, whatever its size: read from millionths
// as a double, 711,549,243,647.40 would be written 711549243647.3999.
TEST(CliOutput, AnAmountIsWrittenAsItsCents)
{
    const struct {
        qint64 units;
        const char* written;
    } cases[] = {
        {711'549'243'647'400'000, "711549243647.4"},
        {6'409'655'322'280'850'000, "6409655322280.85"},
        {-5'318'017'019'250'270'000, "-5318017019250.27"},
        {9'223'372'036'854'770'000, "9223372036854.77"},
        {1'000'000'000, "1000"},
        {-70'000, "-0.07"},
        {123'456, "0.12"}, // rounded to cents
        {0, "0"},
    };
    for (const auto& c : cases) {
        // fromUnits takes millionths: 1'000'000'000 is 1000.00, -70'000 is -0.07, and 123'456 is
        // 0.123456, which is written with two decimals as 0.12.
        const Amount amount = Amount::fromUnits(c.units);
        const QByteArray json = QJsonDocument(QJsonArray{jsonAmount(amount)}).toJson(QJsonDocument::Compact);
        EXPECT_EQ(json.toStdString(), "[" + std::string(c.written) + "]") << c.units;
        // A field value takes the same way.
        const QByteArray field = QJsonDocument(QJsonArray{jsonValue(amountValue(amount))}).toJson(QJsonDocument::Compact);
        EXPECT_EQ(field, json) << c.units;
    }
}

} // namespace
} // namespace kx::cli
