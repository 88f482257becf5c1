#pragma once
#include <QDate>
#include <QString>

namespace kx {

// Years the books can hold: fiscal years, company starts and dates typed or
// given on the command line.
inline constexpr int kFirstPlausibleYear = 1900;
inline constexpr int kLastPlausibleYear = 2099;

bool isPlausibleYear(int year);
// "Das Jahr 1000 liegt nicht zwischen 1900 und 2099." or empty.
QString yearRangeProblem(int year);

// A date typed as YYYY-MM-DD or D.M.YYYY (day and month with one or two
// digits) in a plausible year; invalid for anything else ("-2009-01-01",
// "2009-1-1 x", "31.02.2009").
QDate readDateText(const QString& text);

} // namespace kx
