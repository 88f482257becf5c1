/*
 * Checks convertForField against a table of input values and target field definitions, one case
 * per conversion rule. A case whose expected value is an invalid QVariant demands an empty result;
 * otherwise the result must match the expected value as a string.
 */
#include "store/valueconvert.h"

#include <QDate>
#include <QDateTime>
#include <gtest/gtest.h>

using namespace kx;

TEST(ValueConvert, TakesValuesAsTheNewFieldHoldsThem)
{
    // Builds a FieldDef named F of the given type, with size 0 for types that need no length.
    const auto field = [](FieldType t, int size = 0) {
        FieldDef f;
        f.name = QStringLiteral("F");
        f.type = t;
        f.size = size;
        return f;
    };
    struct Case {
        QVariant in;
        FieldDef to;
        QVariant out; // invalid: stored empty
    };
    // The cases show the rules. A comma is the decimal separator and dots group thousands when a
    // comma is present, while a lone dot is a decimal point. 2.6 rounds to 3 for an integer field,
    // text is cut to the field size, and a day the month lacks yields an empty value.
    const Case cases[] = {
        {QStringLiteral("119,00"), field(FieldType::Real), 119.0}, // never read as 11900
        {QStringLiteral("1.234,56"), field(FieldType::Real), 1234.56},
        {QStringLiteral("50.5"), field(FieldType::Real), 50.5},
        {QStringLiteral("kein Betrag"), field(FieldType::Real), {}},
        {2.6, field(FieldType::Integer), qlonglong(3)},
        {QStringLiteral("0042"), field(FieldType::Integer), qlonglong(42)},
        {119.0, field(FieldType::Text, 10), QStringLiteral("119")},
        {QStringLiteral("Bürobedarf"), field(FieldType::Text, 4), QStringLiteral("Büro")},
        {QDate(2009, 12, 31), field(FieldType::Text, 10), QStringLiteral("2009-12-31")},
        {QStringLiteral("J"), field(FieldType::Logical), 1},
        {QStringLiteral("false"), field(FieldType::Logical), 0},
        {QStringLiteral("vielleicht"), field(FieldType::Logical), {}},
        {QStringLiteral("31.12.2009"), field(FieldType::Date), QStringLiteral("2009-12-31")},
        {QStringLiteral("2009-12-31T10:11:12"), field(FieldType::Date), QStringLiteral("2009-12-31")},
        {QStringLiteral("31.02.2009"), field(FieldType::Date), {}},
        {QDate(2009, 1, 2), field(FieldType::DateTime), QStringLiteral("2009-01-02T00:00:00")},
        {QDateTime(QDate(2009, 1, 2), QTime(8, 9, 10)), field(FieldType::Time), QStringLiteral("08:09:10")},
        {QVariant(), field(FieldType::Integer), {}},
    };
    for (const Case& c : cases) {
        const QVariant got = convertForField(c.in, c.to);
        // A result that is valid but null counts as empty, the same as an invalid one.
        EXPECT_EQ(got.isValid() && !got.isNull(), c.out.isValid()) << c.in.toString().toStdString();
        if (c.out.isValid()) {
            EXPECT_EQ(got.toString(), c.out.toString()) << c.in.toString().toStdString();
        }
    }
}
