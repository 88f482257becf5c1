/*
 * Prints the open company-year's state as a single record. The record holds each CompanyState
 * field under its own name, the program title and the year's bounds. It accepts no further words
 * or options, and it opens the current year before reading the state, so the state is filled by
 * then.
 */
#include "context.h"

namespace kx::cli {

// state: the company state of the open company-year.
int runState(Context& c)
{
    if (c.line().words.size() != 1)
        return c.fail(Usage, QStringLiteral("state erwartet keine weiteren Angaben."));
    if (const int rc = c.rejectUnusedOptions(); rc != Success)
        return rc;
    if (const int rc = c.openCurrentYear(); rc != Success)
        return rc;
    const CompanyState& s = c.state();
    // The year's bounds come from the session rather than from CompanyState, and they appear as
    // Jahr_Start and Jahr_Ende.
    const DateRange year = c.session().yearBounds();
    c.out().record({
        {QStringLiteral("Programmverzeichnis"), s.Programmverzeichnis},
        {QStringLiteral("Tempverzeichnis"), s.Tempverzeichnis},
        {QStringLiteral("Mandantverzeichnis"), s.Mandantverzeichnis},
        {QStringLiteral("Jahrverzeichnis"), s.Jahrverzeichnis},
        {QStringLiteral("AktMandant"), s.AktMandant},
        {QStringLiteral("AktJahr"), s.AktJahr},
        {QStringLiteral("MandantName"), s.MandantName},
        {QStringLiteral("AktUstArt"), s.AktUstArt},
        {QStringLiteral("EuroJahr"), s.EuroJahr},
        {QStringLiteral("WaehrungLand"), s.WaehrungLand},
        {QStringLiteral("WaehrungEuro"), s.WaehrungEuro},
        {QStringLiteral("Buchungswaehrung"), s.Buchungswaehrung},
        {QStringLiteral("SammelkontoVerbindlichkeiten"), s.SammelkontoVerbindlichkeiten},
        {QStringLiteral("SammelkontoForderungen"), s.SammelkontoForderungen},
        {QStringLiteral("Passwortschutz"), s.Passwortschutz},
        {QStringLiteral("Nachkommastellen"), s.Nachkommastellen},
        {QStringLiteral("Zahlenformat"), s.Zahlenformat},
        {QStringLiteral("Programmtitel"), CompanyState::Programmtitel()},
        {QStringLiteral("Land"), s.land},
        {QStringLiteral("Jahr_Start"), year.first},
        {QStringLiteral("Jahr_Ende"), year.last},
    });
    return Success;
}

} // namespace kx::cli
