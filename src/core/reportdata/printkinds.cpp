/*
 * Maps report project files and numeric print kinds to what a job reads. projectTypeOf classifies
 * a file by its extension alone, printKinds lists each kind with its default source directory,
 * constant SQL and name prefix, and printProjects lists the delivered project files with their
 * type and kind. printKind and printProject search a list rebuilt on every call, so resolving many
 * names rebuilds it each time. The year passed to printProjects only names the VAT return pages.
 */
#include "printkinds.h"

#include <QFileInfo>

namespace kx {

// Only the text after the last dot counts, uppercased: "bu_jour.lst" is a list, while "x.lst.bak"
// yields "BAK" and so None.
ProjectType projectTypeOf(const QString& projectFile)
{
    const QString suffix = QFileInfo(projectFile).suffix().toUpper();
    if (suffix == QLatin1String("LST"))
        return ProjectType::List;
    if (suffix == QLatin1String("CRD"))
        return ProjectType::Card;
    if (suffix == QLatin1String("LBL"))
        return ProjectType::Label;
    return ProjectType::None;
}

// The recapitulative statement adds EG_ID, the debit partner's EGID followed by the credit
// partner's, each taken from at most one ADRESSEN row and empty when there is none, plus each
// side's UST-POS from KONTEN.
QList<PrintKind> printKinds()
{
    using D = SourceDirectory;
    // The partners' VAT ids and VAT positions come from one row each: an
    // account with two address rows must not print its postings twice.
    static const QString recapitulative = QStringLiteral(
        "SELECT b.*, "
        "COALESCE((SELECT s.EGID FROM ADRESSEN s WHERE s.Kontonummer = b.Soll LIMIT 1), '') || "
        "COALESCE((SELECT h.EGID FROM ADRESSEN h WHERE h.Kontonummer = b.Haben LIMIT 1), '') AS EG_ID, "
        "(SELECT ss.\"UST-POS\" FROM KONTEN ss WHERE ss.Kontonummer = b.Soll) AS SUSTPOS, "
        "(SELECT hh.\"UST-POS\" FROM KONTEN hh WHERE hh.Kontonummer = b.Haben) AS HUSTPOS "
        "FROM BUCHUNG b");
    // Entries stay in ascending kind order. Kinds 10, 11, 12, 20 and 21 have no statement, so
    // hasSource() is false and their data must come from elsewhere; only 11 and 12 set ownQueries.
    return {
        {printkind::Company, D::Program, QStringLiteral("SELECT * FROM MANDANT WHERE Mandant = ?"),
         QStringLiteral("FIRMA_")},
        {printkind::Posting, D::Year, QStringLiteral("SELECT * FROM BUCHUNG"), QStringLiteral("BUCHUNG_")},
        {printkind::Account, D::Year, QStringLiteral("SELECT * FROM KONTEN"), QStringLiteral("KONTO_")},
        {printkind::Address, D::Year, QStringLiteral("SELECT * FROM ADRESSEN"), QStringLiteral("KUNDEN_")},
        {printkind::OpenItem, D::Year, QStringLiteral("SELECT * FROM OP"), QStringLiteral("OP_")},
        {printkind::Transfer, D::Year, QStringLiteral("SELECT * FROM UEBERWEI"), QStringLiteral("TBL_DTA.")},
        {printkind::Task, D::Company, QStringLiteral("SELECT * FROM tododb"), QStringLiteral("TBL_Aufgaben.")},
        {printkind::Asset, D::Company, QStringLiteral("SELECT * FROM ANLAGEN"), QStringLiteral("AFA.")},
        {printkind::RecapitulativePosting, D::Year, recapitulative, QStringLiteral("ZMBUCHUNG.")},
        {printkind::VatReturn, D::None, {}, {}},
        {printkind::Dunning, D::Year, {}, {}, true},
        {printkind::OpenItemList, D::Year, {}, {}, true},
        {printkind::Bwa, D::None, {}, {}},
        {printkind::CashBasisResult, D::None, {}, {}},
    };
}

// A number between the defined kinds, such as 9, or any value above 21 finds nothing and returns
// nullopt.
std::optional<PrintKind> printKind(int kind)
{
    for (const PrintKind& k : printKinds())
        if (k.kind == kind)
            return k;
    return std::nullopt;
}

QList<PrintProject> printProjects(int year)
{
    const auto list = ProjectType::List;
    const auto card = ProjectType::Card;
    // The fixed list projects come first. Cash-basis, VAT, dunning and the remaining projects are
    // appended after them in that order.
    QList<PrintProject> out{
        {QStringLiteral("BU_JOUR.LST"), list, printkind::Posting},
        {QStringLiteral("KO_JOUR.LST"), list, printkind::Posting},
        {QStringLiteral("KOST_JOUR.LST"), list, printkind::Posting},
        {QStringLiteral("ZUSAMMENEG.LST"), list, printkind::RecapitulativePosting},
        {QStringLiteral("SALDEN.LST"), list, printkind::Account},
        {QStringLiteral("KONTEN.LST"), list, printkind::Account},
        {QStringLiteral("BWA.LST"), list, printkind::Bwa},
        {QStringLiteral("BWAVerein.lst"), list, printkind::Bwa},
        // The text statements (balance sheet, profit and loss) line by line
        // under the company's header.
        {QStringLiteral("TEXTAUSW.LST"), list, printkind::Company},
        // The same statements laid out as report pages (columns, amounts
        // right-aligned), as they are printed.
        {QStringLiteral("ABSCHLUSS.LST"), list, printkind::Company},
    };
    // Yields "EAR01.CRD" to "EAR05.CRD". The editions that follow add "EAR01_2006.crd" to
    // "EAR04_2009.crd", twelve more pages.
    for (int page = 1; page <= 5; ++page)
        out.append({QStringLiteral("EAR0%1.CRD").arg(page), card, printkind::CashBasisResult});
    // The form's later editions: four pages each, chosen by the fiscal year.
    for (const char* edition : {"2006", "2008", "2009"})
        for (int page = 1; page <= 4; ++page)
            out.append({QStringLiteral("EAR0%1_%2.crd").arg(page).arg(QLatin1String(edition)), card,
                        printkind::CashBasisResult});
    // For year 2009 these are "UST_ZEM_2009_1.CRD" and "UST_ZEM_2009_2.CRD". The year is inserted
    // as given, and the generic "UST_ZEM1.CRD" and "UST_ZEM2.CRD" are listed as well.
    for (int page = 1; page <= 2; ++page)
        out.append({QStringLiteral("UST_ZEM_%1_%2.CRD").arg(year).arg(page), card, printkind::VatReturn});
    // The pages a year without its own edition prints.
    for (int page = 1; page <= 2; ++page)
        out.append({QStringLiteral("UST_ZEM%1.CRD").arg(page), card, printkind::VatReturn});
    // "MAHN1.LST" to "MAHN4.LST", one project per dunning level, all printed as kind 11.
    for (int level = 1; level <= 4; ++level)
        out.append({QStringLiteral("MAHN%1.LST").arg(level), list, printkind::Dunning});
    out.append({
        {QStringLiteral("OPLISTE.LST"), list, printkind::OpenItemList},
        {QStringLiteral("UEBERWEI.CRD"), card, printkind::Transfer},
        {QStringLiteral("LASTSCH.CRD"), card, printkind::Transfer},
        {QStringLiteral("DTA_Belegliste.lst"), list, printkind::Transfer},
        {QStringLiteral("SCHECK.CRD"), card, printkind::Transfer},
        {QStringLiteral("AfAliste.LST"), list, printkind::Asset},
        {QStringLiteral("Aufgaben.LST"), list, printkind::Task},
    });
    out.append({QStringLiteral("KONTOAUSZ.LST"), list, printkind::Posting});
    return out;
}

// Names compare case-insensitively and the first match in list order wins. A year-named VAT page
// is found only for its own year: "UST_ZEM_2008_1.CRD" with year 2009 returns nothing.
std::optional<PrintProject> printProject(const QString& file, int year)
{
    for (const PrintProject& p : printProjects(year))
        if (p.file.compare(file, Qt::CaseInsensitive) == 0)
            return p;
    return std::nullopt;
}

} // namespace kx
