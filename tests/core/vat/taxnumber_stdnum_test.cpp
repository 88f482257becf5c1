// Our tax-number forms against an independent implementation: Debian's
// python3-stdnum (stdnum.de.stnr). Runs only where that module imports.
#include "vat/taxnumber.h"

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

using namespace kx;

namespace {

// stdnumName must match stdnum's own spelling of the region, umlauts included; it is passed as
// UTF-8.
struct Region {
    FederalState state;
    const char* stdnumName;
};

const Region kRegions[] = {
    {FederalState::BadenWuerttemberg, "Baden-Württemberg"},
    {FederalState::Bayern, "Bayern"},
    {FederalState::Berlin, "Berlin"},
    {FederalState::Brandenburg, "Brandenburg"},
    {FederalState::Bremen, "Bremen"},
    {FederalState::Hamburg, "Hamburg"},
    {FederalState::Hessen, "Hessen"},
    {FederalState::MecklenburgVorpommern, "Mecklenburg-Vorpommern"},
    {FederalState::Niedersachsen, "Niedersachsen"},
    {FederalState::NordrheinWestfalen, "Nordrhein-Westfalen"},
    {FederalState::RheinlandPfalz, "Rheinland-Pfalz"},
    {FederalState::Saarland, "Saarland"},
    {FederalState::Sachsen, "Sachsen"},
    {FederalState::SachsenAnhalt, "Sachsen-Anhalt"},
    {FederalState::SchleswigHolstein, "Schleswig-Holstein"},
    {FederalState::Thueringen, "Thüringen"},
};

// Reads "number<TAB>region" lines; answers "valid<TAB>13 digits<TAB>regional"
// per line, "-" where stdnum refuses.
const char* kScript = R"(
import sys
from stdnum.de import stnr
for line in sys.stdin.read().splitlines():
    number, region = line.split('\t')
    out = ['1' if stnr.is_valid(number, region) else '0']
    try:
        out.append(stnr.to_country_number(number, region))
    except Exception:
        out.append('-')
    try:
        out.append(stnr.to_regional_number(number))
    except Exception:
        out.append('-')
    print('\t'.join(out))
)";

// The interpreter that has the module: the system's first (a user's own
// Python in PATH often lacks Debian's packages).
QString pythonWithStdnum()
{
    // Each candidate gets 20 s to import the module; an empty result makes the test skip instead
    // of fail.
    for (const QString& candidate : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
        QProcess p;
        p.start(candidate, {QStringLiteral("-c"), QStringLiteral("import stdnum.de.stnr")});
        if (p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
            return candidate;
    }
    return {};
}

// A number of the pattern with the placeholders filled from `seed`.
QString fromPattern(const QString& pattern, int seed)
{
    // Slashes and digits in the pattern are copied as they are; every other character is a
    // placeholder. Only placeholders advance i, so with seed 1 the pattern "FFF/" gives "703/":
    // (7+0)%10, (7+3)%10, (7+6)%10.
    QString out;
    int i = 0;
    for (const QChar c : pattern) {
        if (c == u'/')
            out.append(c);
        else if (c.isDigit())
            out.append(c);
        else
            out.append(QChar(u'0' + (seed * 7 + i++ * 3) % 10));
    }
    return out;
}

} // namespace

TEST(TaxNumberStdnum, FormsAndValidityAgreeWithStdnumForEveryState)
{
    const QString python = pythonWithStdnum();
    if (python.isEmpty())
        GTEST_SKIP() << "python3-stdnum is not installed";

    struct Probe {
        QString number;
        FederalState state;
        QString region;
    };
    QList<Probe> probes;
    for (const Region& r : kRegions) {
        const QString region = QString::fromUtf8(r.stdnumName);
        for (int seed : {1, 4, 9}) {
            // Both forms use the same seed, so the printed and the 13-digit probe of a state
            // describe the same number.
            const QString printed = fromPattern(printedTaxNumberPattern(r.state), seed);
            const QString elster = fromPattern(elsterTaxNumberPattern(r.state), seed);
            // The printed and the 13-digit form, written in the ways people
            // type them, and broken ones: a digit short, a digit more, a
            // fixed digit changed, a letter.
            QString dotted = printed;
            dotted.replace(u'/', u'.');
            QString spaced = printed;
            spaced.replace(u'/', u' ');
            QString wrongFixed = elster;
            // Adding 5 modulo 10 always changes the digit, for example 3 becomes 8.
            wrongFixed[1] = QChar(u'0' + (wrongFixed[1].digitValue() + 5) % 10);
            QString letter = printed;
            // The last character becomes 'x', so the length stays right and only the letter makes
            // it invalid.
            letter[letter.size() - 1] = u'x';
            probes += {{printed, r.state, region},       {dotted, r.state, region},
                       {spaced, r.state, region},        {elster, r.state, region},
                       {printed.chopped(1), r.state, region}, {printed + u'1', r.state, region},
                       {wrongFixed, r.state, region},    {letter, r.state, region}};
        }
        // Every state's number probed against the next state too.
        const Region& other = kRegions[(&r - kRegions + 1) % std::size(kRegions)];
        // Seed 2 is used only here. Each state adds 3 seeds times 8 probes plus 2 cross-state
        // probes, so 16 states give 416 lines.
        probes += {fromPattern(printedTaxNumberPattern(r.state), 2), other.state,
                   QString::fromUtf8(other.stdnumName)};
        probes += {fromPattern(elsterTaxNumberPattern(r.state), 2), other.state,
                   QString::fromUtf8(other.stdnumName)};
    }

    QString input;
    for (const Probe& p : probes)
        input += p.number + u'\t' + p.region + u'\n';
    QProcess process;
    // All probes go to one process. Closing the write channel ends stdin, so the script's read()
    // returns, and the output lines must then pair one-to-one and in order with the probes.
    process.start(python, {QStringLiteral("-c"), QString::fromLatin1(kScript)});
    ASSERT_TRUE(process.waitForStarted(20000));
    process.write(input.toUtf8());
    process.closeWriteChannel();
    ASSERT_TRUE(process.waitForFinished(60000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), probes.size());

    for (qsizetype i = 0; i < probes.size(); ++i) {
        const Probe& p = probes[i];
        SCOPED_TRACE((p.number + QStringLiteral(" / ") + p.region).toStdString());
        const QStringList theirs = lines[i].split(u'\t');
        ASSERT_EQ(theirs.size(), 3);
        // The validity flag must agree with stdnum for the probe's state.
        EXPECT_EQ(isValidTaxNumber(p.number, p.state), theirs[0] == u"1");
        const QString elster = toElsterTaxNumber(p.number, p.state);
        // An empty result stands for a conversion we refuse, matched against stdnum's "-".
        EXPECT_EQ(elster.isEmpty() ? QStringLiteral("-") : elster, theirs[1]);
        // stdnum's regional form has no separators; it finds the state from
        // the 13 digits alone.
        if (theirs[2] != u"-") {
            // stdnum only produces a regional form from a valid 13-digit number, so our 13-digit
            // check must agree in both branches.
            EXPECT_TRUE(isValidElsterTaxNumber(p.number));
            // The converted form must match stdnum's digits only when the number belongs to the
            // probe's state; cross-state probes must yield nothing.
            EXPECT_EQ(taxNumberDigits(fromElsterTaxNumber(p.number, p.state)),
                      isValidTaxNumber(p.number, p.state) ? theirs[2] : QString());
        } else {
            EXPECT_FALSE(isValidElsterTaxNumber(p.number));
        }
    }
}
