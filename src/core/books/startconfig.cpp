#include "startconfig.h"

#include "companystate.h"
#include "store/configfile.h"
#include "common/passwordhash.h"

#include <QDir>
#include <QFileInfo>

namespace kx {

namespace {

void readFlag(const ConfigLines& c, int line, bool& target)
{
    if (const auto v = c.flag(line))
        target = *v;
}

void readInt(const ConfigLines& c, int line, int& target)
{
    if (const auto v = c.integer(line))
        target = *v;
}

} // namespace

StartConfigRead readStartConfigFile(const QString& programDir, CompanyState& state)
{
    const QDir p(programDir);
    StartConfigRead result;
    QString file;
    if (QFileInfo::exists(p.filePath(kStartConfigFile))) {
        file = p.filePath(kStartConfigFile);
        result.source = StartConfigRead::Source::Fibu5;
    } else if (QFileInfo::exists(p.filePath(kOlderStartConfigFile))) {
        file = p.filePath(kOlderStartConfigFile);
        result.source = StartConfigRead::Source::Fibu3;
    } else if (QFileInfo::exists(p.filePath(kOldestStartConfigFile))) {
        file = p.filePath(kOldestStartConfigFile);
        result.source = StartConfigRead::Source::Fibu;
    } else {
        return result;
    }

    const auto c = ConfigLines::read(file);
    const auto company = c ? c->integer(1) : std::nullopt;
    const auto year = c ? c->integer(3) : std::nullopt;
    if (!company || !year) {
        result.damaged = true;
        result.file = file;
        result.problem = QStringLiteral("Die Startkonfiguration ") + QDir::toNativeSeparators(file)
                         + QStringLiteral(" ist beschädigt und wird nicht verwendet.");
        return result;
    }
    state.AktMandant = *company;
    state.Jahrverzeichnis = c->text(2).trimmed();
    state.AktJahr = *year;
    state.Mandantverzeichnis = c->text(4).trimmed();
    if (result.source == StartConfigRead::Source::Fibu)
        return result;

    // Line 5 is the version that wrote the file, line 6 is reserved.
    readFlag(*c, 7, state.posting.tableBelow);
    readFlag(*c, 8, state.posting.maximised);
    readFlag(*c, 9, state.posting.maskEmptied);
    if (const auto onlyOne = c->flag(10))
        state.posting.showBothCurrencies = !*onlyOne;
    readInt(*c, 11, state.land);
    if (result.source == StartConfigRead::Source::Fibu3)
        return result;

    if (c->has(12))
        state.userMasterPassword = passwordForStorage(c->text(12));
    if (c->has(13))
        state.auditorMasterPassword = passwordForStorage(c->text(13));
    readFlag(*c, 14, state.Passwortschutz);
    readFlag(*c, 15, state.posting.startInDocumentDate);
    readFlag(*c, 16, state.posting.textFromAccountNames);
    readFlag(*c, 17, state.reservedFlag);
    return result;
}

bool writeStartConfigFile(const QString& programDir, const CompanyState& state)
{
    ConfigWriter w;
    w.integer(state.AktMandant);
    w.text(state.Jahrverzeichnis);
    w.integer(state.AktJahr);
    w.text(state.Mandantverzeichnis);
    w.real(kProgramVersion, 2);
    w.text(QString());
    w.flag(state.posting.tableBelow);
    w.flag(state.posting.maximised);
    w.flag(state.posting.maskEmptied);
    w.flag(!state.posting.showBothCurrencies);
    w.integer(state.land);
    w.text(passwordForStorage(state.userMasterPassword));
    w.text(passwordForStorage(state.auditorMasterPassword));
    w.flag(state.Passwortschutz);
    w.flag(state.posting.startInDocumentDate);
    w.flag(state.posting.textFromAccountNames);
    w.flag(state.reservedFlag);
    return w.save(QDir(programDir).filePath(kStartConfigFile));
}

bool readCompanyConfig(const QString& companyDir, CompanyState& state)
{
    // No company directory yet: never a MANDANT.CFG of the working directory.
    const auto c = companyDir.trimmed().isEmpty() ? std::nullopt
                                                  : ConfigLines::read(QDir(companyDir).filePath(kCompanyConfigFile));
    if (!c) {
        state.SammelkontoVerbindlichkeiten = 0;
        state.SammelkontoForderungen = 0;
        state.recomputeBookCurrency();
        return false;
    }
    state.currencySettingsPending = false;
    state.SammelkontoVerbindlichkeiten = c->integer(1).value_or(0);
    state.SammelkontoForderungen = c->integer(2).value_or(0);
    AdviserExportSettings& a = state.adviserExport;
    a.targetDir = c->text(3);
    a.dfvMark = c->text(4);
    a.dataCarrierNo = c->text(5);
    a.accountingNo = c->integer(6).value_or(0);
    a.adviserNo = c->text(7);
    a.clientNo = c->text(8);
    a.adviserName = c->text(9);
    const int land = c->integer(10).value_or(0);
    const int euro = c->integer(11).value_or(0);
    if (land == 0 || euro == 0) {
        state.WaehrungLand = 1;
        state.WaehrungEuro = 2;
        state.currencySettingsPending = true;
    } else {
        state.WaehrungLand = land;
        state.WaehrungEuro = euro;
    }
    state.recomputeBookCurrency();
    return true;
}

bool writeCompanyConfig(const QString& companyDir, const CompanyState& state)
{
    if (companyDir.trimmed().isEmpty())
        return false;
    const AdviserExportSettings& a = state.adviserExport;
    ConfigWriter w;
    w.integer(state.SammelkontoVerbindlichkeiten);
    w.integer(state.SammelkontoForderungen);
    w.text(a.targetDir);
    w.text(a.dfvMark);
    w.text(a.dataCarrierNo);
    w.integer(a.accountingNo);
    w.text(a.adviserNo);
    w.text(a.clientNo);
    w.text(a.adviserName);
    w.integer(state.WaehrungLand);
    w.integer(state.WaehrungEuro);
    return w.save(QDir(companyDir).filePath(kCompanyConfigFile));
}

} // namespace kx
