/*
 * Asks the user before overwriting, then merges five tables into the year directory one after
 * another through mergeTable, each by its key column. KONTEN and MWST come from the delivered
 * chart; KO_ART, KO_UART and BILANZ come from the year templates. A failed merge is reported and
 * the later steps still run. The success notice shows only when every present table merged.
 */
#include "chartupdate.h"
#include "common/progress.h"
#include "common/userquestions.h"
#include "store/tablemerge.h"
#include "store/tableref.h"

#include <QDir>

namespace kx {

namespace {

struct MergeStep {
    QString table;
    bool fromChart; // else from the year templates
    QString key;
    QString excluded;
};

} // namespace

void warnChartUnknown(UserQuestions& ui)
{
    Question q;
    q.kind = Question::Kind::Warning;
    q.caption = QStringLiteral("Achtung:");
    q.text = QStringLiteral("Es konnte nicht festgestellt werden, welchen\nKontenrahmen Sie benutzen!\n\n"
                            "Bitte wähen Sie den RICHTIGEN AUS!");
    q.buttons = {QStringLiteral("&weiter")};
    q.cancelButton = 0;
    ui.ask(q);
}

bool updateChart(const QString& chartDir, const QString& yearTemplateDir, const QString& yearDir, UserQuestions& ui,
                 Progress& progress)
{
    Question q;
    q.kind = Question::Kind::Warning;
    q.caption = QStringLiteral("Achtung:");
    q.text = QStringLiteral("Es werden vorhandene Konten anhand der Kontonummer\n"
                            "mit den mitgelieferten Einstellungen überschrieben!\n\n"
                            "Bitte machen Sie vorher eine Datensicherung!\n\n"
                            "Diese Funktion ist nicht Rückgängig zu machen!");
    q.buttons = {QStringLiteral("&Überschreiben"), QStringLiteral("&Abbruch")};
    q.defaultButton = 1;
    q.cancelButton = 1;
    // Default and cancel are both 'Abbruch' (index 1). Any answer but 0 leaves the year untouched
    // and returns false.
    if (ui.ask(q) != 0)
        return false;

    // Only KONTEN has an excluded-column list, written between semicolons. Existing accounts
    // therefore keep their Belegnummer and Buchungstext, while the other tables are merged whole.
    const QList<MergeStep> steps = {
        {QStringLiteral("KONTEN"), true, QStringLiteral("Kontonummer"), QStringLiteral(";Belegnummer;Buchungstext;")},
        {QStringLiteral("MWST"), true, QStringLiteral("MWST_SATZ"), QString()},
        {QStringLiteral("KO_ART"), false, QStringLiteral("Kontenart"), QString()},
        {QStringLiteral("KO_UART"), false, QStringLiteral("Unterordnung"), QString()},
        {QStringLiteral("BILANZ"), false, QStringLiteral("Bilanzpos"), QString()},
    };
    bool ok = true;
    for (const MergeStep& s : steps) {
        const TableRef source{s.fromChart ? chartDir : yearTemplateDir, s.table};
        if (!tableExists(source))
            continue; // a chart without VAT keys leaves the year's as they are
        progress.setCaption(s.table);
        const MergeOutcome m = mergeTable(source, {yearDir, s.table}, {s.key}, s.excluded, progress);
        // A failure does not stop the loop, so the later tables are still merged. ok stays false,
        // which suppresses the success notice and tells the caller not to offer the balance
        // recompute.
        if (!m.ok) {
            ui.error(QStringLiteral("Es ist ein Fehler bei Datenbank: ") + s.table + QStringLiteral(" aufgetreten!"));
            ok = false;
        }
    }
    if (ok)
        ui.information(QStringLiteral("Der Kontenrahmen wurde aktualisiert!\nLassen Sie nun die Salden neu berechnen!"));
    return ok;
}

} // namespace kx
