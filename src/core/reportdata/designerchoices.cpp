/*
 * Lists the layout projects the designer offers, in page order, and gathers the sample names a
 * chosen project opens with. designerChoices only builds data: each entry's caption, page, title,
 * project file and kind feed the dialog. designerNames then reads the names of every kind involved
 * through kindVariables and companyNames, and stops at the first one that fails, leaving its error
 * text.
 */
#include "designerchoices.h"

#include <QDir>
#include <QFileInfo>

namespace kx {

bool vatDesignerPageOffered(const QString& programDirectory)
{
    // Only the module file's existence in the program directory counts; its content is not read.
    return QFileInfo::exists(QDir(programDirectory).filePath(kVatDesignerModule));
}

QList<DesignerChoice> designerChoices(int year, bool vatPageOffered)
{
    const QString vat = QStringLiteral("Umsatzsteuer");
    const QString journals = QStringLiteral("Journale");
    const QString payments = QStringLiteral("Zahnungsverkehr");
    const QString tools = QStringLiteral("Werkzeuge");
    // The append order is the order of the radio buttons: VAT entries first when offered, then
    // journals, payments and tools.
    QList<DesignerChoice> out;
    if (vatPageOffered) {
        // The year goes into the file name: year Y with page 2 gives UST_ZEM_Y_2.CRD.
        for (int page = 1; page <= 2; ++page)
            out.append({QStringLiteral("%1. Seite Umsatzsteuervoranmeldung").arg(page), vat,
                        QStringLiteral("Umsatzsteuervoranmeldung entwerfen"),
                        QStringLiteral("UST_ZEM_%1_%2.CRD").arg(year).arg(page), printkind::VatReturn});
        // Pages 1 to 4 get numbered captions and page 5 the debt form caption; the files run from
        // EAR01.CRD to EAR05.CRD.
        for (int page = 1; page <= 5; ++page)
            out.append({page <= 4 ? QStringLiteral("EAR-Formular (%1.Seite)").arg(page)
                                  : QStringLiteral("EAR-Schuldformular"),
                        vat, QStringLiteral("EAR-Formular entwerfen"), QStringLiteral("EAR0%1.CRD").arg(page),
                        printkind::CashBasisResult});
        out.append({QStringLiteral("Zusammenfassende Meldung"), vat,
                    QStringLiteral("Zusammenfassende Meldung entwerfen"), QStringLiteral("ZUSAMMENEG.LST"),
                    printkind::RecapitulativePosting});
    }
    out.append({
        {QStringLiteral("Buchungsjournal"), journals, QStringLiteral("Buchungsjournal entwerfen"),
         QStringLiteral("BU_JOUR.LST"), printkind::Posting},
        {QStringLiteral("Kontenjournal"), journals, QStringLiteral("Kontenjournal entwerfen"),
         QStringLiteral("KO_JOUR.LST"), printkind::Posting},
        {QStringLiteral("Kostenstellen"), journals, QStringLiteral("Kostenstellenauswertung entwerfen"),
         QStringLiteral("KOST_JOUR.LST"), printkind::Posting},
        {QStringLiteral("Kontensaldenliste"), journals, QStringLiteral("Kontensaltenliste entwerfen"),
         QStringLiteral("SALDEN.LST"), printkind::Account},
        {QStringLiteral("Kontenblätter"), journals, QStringLiteral("Kontenliste entwerfen"),
         QStringLiteral("KONTEN.LST"), printkind::Account},
        {QStringLiteral("Betriebswirtschaftliche Auswertung"), journals, QStringLiteral("BWA entwerfen"),
         QStringLiteral("BWA.LST"), printkind::Bwa},
    });
    // Each dunning level adds address and open-item names as variables only, not as fields.
    for (int level = 1; level <= 4; ++level)
        out.append({QStringLiteral("%1. Mahnung").arg(level), payments, QStringLiteral("%1.Mahnung entwerfen").arg(level),
                    QStringLiteral("MAHN%1.LST").arg(level), printkind::Posting,
                    {printkind::Address, printkind::OpenItem}, {}});
    // The open-items list takes those two kinds as fields as well, unlike the dunning letters.
    out.append({
        {QStringLiteral("Offene-Posten Liste"), payments, QStringLiteral("Offene-Posten Liste"),
         QStringLiteral("OPLISTE.LST"), printkind::Posting, {printkind::Address, printkind::OpenItem},
         {printkind::Address, printkind::OpenItem}},
        {QStringLiteral("&Überweisungsbeleg"), payments, QStringLiteral("Überweisungsformular entwerfen"),
         QStringLiteral("UEBERWEI.CRD"), printkind::Transfer},
        {QStringLiteral("&Scheck"), payments, QStringLiteral("Scheckformular entwerfen"), QStringLiteral("SCHECK.CRD"),
         printkind::Transfer},
        {QStringLiteral("&Lastschriftenbeleg"), payments, QStringLiteral("Lastschriftformular entwerfen"),
         QStringLiteral("LASTSCH.CRD"), printkind::Transfer},
        {QStringLiteral("Belegliste"), payments, QStringLiteral("Überweisungsliste entwerfen"),
         QStringLiteral("DTA_Belegliste.lst"), printkind::Transfer},
        {QStringLiteral("AfA-Journal"), tools, QStringLiteral("AfA-Liste entwerfen"), QStringLiteral("AfAliste.LST"),
         printkind::Asset},
        {QStringLiteral("Aufgabenjournal"), tools, QStringLiteral("Aufgaben-Liste entwerfen"),
         QStringLiteral("Aufgaben.LST"), printkind::Task},
    });
    return out;
}

std::optional<DesignerNames> designerNames(const ReportContext& context, const DesignerChoice& choice,
                                           QString* error)
{
    const bool list = projectTypeOf(choice.project) == ProjectType::List;
    DesignerNames out;
    // Appends a kind's names, read with no dataset and no count, to the variables and, when
    // asFields, to the fields. A false result leaves kindVariables' error text in place.
    const auto add = [&](int kind, bool asFields) {
        const auto names = kindVariables(context, kind, std::nullopt, false, error);
        if (!names)
            return false;
        out.variables.append(*names);
        if (asFields)
            out.fields.append(*names);
        return true;
    };
    // Card projects (any type but List) get variables alone; list projects get the same names as
    // fields too.
    if (!add(choice.kind, list))
        return std::nullopt;
    // Posting layouts also see the account kind's names, plus the account and the three totals set
    // to 0.
    if (choice.kind == printkind::Posting) {
        if (!add(printkind::Account, list))
            return std::nullopt;
        out.variables.set(QStringLiteral("Konto"), QStringLiteral("0"));
        for (const QString& total : {QStringLiteral("Soll"), QStringLiteral("Haben"), QStringLiteral("Saldo")}) {
            out.variables.set(total, QStringLiteral("0"));
            if (list)
                out.fields.set(total, QStringLiteral("0"));
        }
    }
    // An extra kind becomes a field only in a list project that also names it in extraFieldKinds.
    for (int kind : choice.extraVariableKinds)
        if (!add(kind, list && choice.extraFieldKinds.contains(kind)))
            return std::nullopt;
    const auto company = companyNames(context, error);
    if (!company)
        return std::nullopt;
    out.variables.append(*company);
    // The company's names go into the fields for every project type.
    out.fields.append(*company);
    return out;
}

} // namespace kx
