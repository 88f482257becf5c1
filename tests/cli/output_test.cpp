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
        whole.insert(c.key, array);
        for (auto it = c.after.begin(); it != c.after.end(); ++it)
            whole.insert(it.key(), it.value());

        FILE* file = std::tmpfile();
        ASSERT_NE(file, nullptr);
        {
            JsonObjectWriter writer(c.before, c.key, file);
            for (const QJsonObject& e : c.elements)
                writer.element(e);
            writer.finish(c.after);
        }
        std::fflush(file);
        std::rewind(file);
        QByteArray written;
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
            written.append(buffer, qsizetype(n));
        std::fclose(file);
        EXPECT_EQ(written.toStdString(), QJsonDocument(whole).toJson(QJsonDocument::Indented).toStdString()) << c.name;
    }
}

} // namespace
} // namespace kx::cli
