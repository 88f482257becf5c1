/*
 * Builds one fixed pre-return for the ELSTER tests: company and tax office texts, a 13-digit tax
 * number, a fixed clock time, four report lines and the amount payable. elsterPreReturn takes its
 * common part from elsterCommon, so a test can change either part before it renders.
 */
#pragma once
#include "vat/elsterrecords.h"

#include <QTimeZone>

namespace kx::test {

// A small pre-return of a Lower Saxony company: two bases, a deduction and
// the amount payable.
inline ElsterCommon elsterCommon()
{
    ElsterCommon c;
    c.company.firma1 = QStringLiteral("Muster GmbH");
    c.company.strasse = QStringLiteral("Hauptstraße 1");
    c.company.plz = QStringLiteral("30159");
    c.company.ort = QStringLiteral("Hannover");
    c.company.name = QStringLiteral("Max Muster");
    c.company.telefon = QStringLiteral("0511 123");
    c.company.finanzamt = QStringLiteral("Finanzamt Hannover-Nord");
    c.company.fStrasse = QStringLiteral("Vahrenwalder Str. 206");
    c.company.fPlz = QStringLiteral("30165");
    c.company.fPOrt = QStringLiteral("Hannover");
    // The same 13 digits as the Niedersachsen row of the tax-number tests, so the XML tests can
    // expect them verbatim.
    c.taxNumber13 = QStringLiteral("2312034567890");
    c.now = QDateTime(QDate(2026, 4, 9), QTime(14, 5, 7));
    c.programVersion = QStringLiteral("5.02");
    return c;
}

inline ElsterPreReturn elsterPreReturn()
{
    ElsterPreReturn p;
    p.common = elsterCommon();
    p.periodYear = 2026;
    // The XML test expects Jahr 2026 and Zeitraum 03 from this year and code.
    p.periodCode = QStringLiteral("2603");
    // A base line (81N), a tax line with cents (66S) and a zero line, so one render covers every
    // formatting case.
    p.lines[QStringLiteral("81N")] = Amount::fromDouble(10000);
    p.lines[QStringLiteral("86N")] = Amount::fromDouble(2000);
    p.lines[QStringLiteral("66S")] = Amount::fromDouble(-150.25);
    p.lines[QStringLiteral("41N")] = Amount(); // zero: left out
    p.payable = Amount::fromDouble(1789.75);
    return p;
}

} // namespace kx::test
