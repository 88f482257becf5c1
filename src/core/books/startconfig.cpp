/*
 * Reads and writes the line-numbered configuration files: the start configuration in the program
 * directory and the company configuration in the company directory, both kept in CompanyState.
 * readStartConfigFile takes the newest of three file generations present and reads only the lines
 * that generation has. A file without an integer company or year is reported damaged, and of such
 * files only the newest generation still gives its password lines. keepDamagedConfigFile copies a
 * damaged file aside. The writers rebuild each file line by line in the order the readers expect.
 */
#include "startconfig.h"

#include "companystate.h"
#include "store/configfile.h"
#include "common/passwordhash.h"
#include "passwordupgrade.h"
#include "store/paths.h"

#include <QDir>
#include <QFileInfo>

namespace kx {

namespace {

// The target is overwritten only when the line parses, so a missing or unreadable line keeps the
// state's current value.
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

constexpr int kUserMasterLine = 12;
constexpr int kAuditorMasterLine = 13;
constexpr int kProtectionLine = 14;

// The password lines of a start configuration, read even when its other lines
// are damaged: a damaged file must never switch the protection off. A missing
// protection line counts as on; with no password set anywhere an empty entry
// still opens.
void readProtection(const ConfigLines& c, CompanyState& state)
{
    // A line that exists goes through upgradedPassword: blank text becomes an empty password, and
    // any other text becomes its stored form.
    if (c.has(kUserMasterLine))
        state.userMasterPassword = upgradedPassword(c.text(kUserMasterLine));
    if (c.has(kAuditorMasterLine))
        state.auditorMasterPassword = upgradedPassword(c.text(kAuditorMasterLine));
    state.Passwortschutz = c.flag(kProtectionLine).value_or(true);
}

} // namespace

StartConfigRead readStartConfigFile(const QString& programDir, CompanyState& state)
{
    const QDir p(programDir);
    StartConfigRead result;
    QString file;
    // The newest generation wins when several files exist; with none of them, nothing is read into
    // state.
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
        // Only the newest generation has password lines, so only it gives protection settings from
        // a damaged file.
        if (c && result.source == StartConfigRead::Source::Fibu5)
            readProtection(*c, state);
        result.damaged = true;
        result.file = file;
        result.problem = QStringLiteral("Die Startkonfiguration ") + QDir::toNativeSeparators(file)
                         + QStringLiteral(" ist beschädigt und wird nicht verwendet.");
        return result;
    }
    state.AktMandant = *company;
    state.Jahrverzeichnis = storedPathToAbsolute(c->text(2), programDir);
    state.AktJahr = *year;
    state.Mandantverzeichnis = storedPathToAbsolute(c->text(4), programDir);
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

    if (c->has(kUserMasterLine))
        state.userMasterPassword = passwordForStorage(c->text(kUserMasterLine));
    if (c->has(kAuditorMasterLine))
        state.auditorMasterPassword = passwordForStorage(c->text(kAuditorMasterLine));
    readFlag(*c, kProtectionLine, state.Passwortschutz);
    readFlag(*c, 15, state.posting.startInDocumentDate);
    readFlag(*c, 16, state.posting.textFromAccountNames);
    readFlag(*c, 17, state.reservedFlag);
    return result;
}

bool writeStartConfigFile(const QString& programDir, const CompanyState& state)
{
    ConfigWriter w;
    // Directories under P are written relative to it, so a copy of the data
    // root finds its own companies and never those of the original.
    w.integer(state.AktMandant);
    // storedPathUnder is the counterpart of storedPathToAbsolute at reading, so the reader gets
    // back the same directories.
    w.text(storedPathUnder(state.Jahrverzeichnis, programDir));
    w.integer(state.AktJahr);
    w.text(storedPathUnder(state.Mandantverzeichnis, programDir));
    w.real(kProgramVersion, 2);
    w.text(QString());
    w.flag(state.posting.tableBelow);
    w.flag(state.posting.maximised);
    w.flag(state.posting.maskEmptied);
    w.flag(!state.posting.showBothCurrencies);
    w.integer(state.land);
    // Both master passwords are written through passwordForStorage.
    w.text(passwordForStorage(state.userMasterPassword));
    w.text(passwordForStorage(state.auditorMasterPassword));
    w.flag(state.Passwortschutz);
    w.flag(state.posting.startInDocumentDate);
    w.flag(state.posting.textFromAccountNames);
    w.flag(state.reservedFlag);
    return w.save(QDir(programDir).filePath(kStartConfigFile));
}

bool writeStartConfigPasswords(const QString& programDir, const QString& userHash, const QString& auditorHash)
{
    const QString file = QDir(programDir).filePath(kStartConfigFile);
    const auto lines = ConfigLines::read(file);
    if (!lines)
        return false;
    ConfigWriter w;
    for (int i = 1; i <= std::max(lines->count(), kAuditorMasterLine); ++i)
        w.text(i == kUserMasterLine ? userHash : i == kAuditorMasterLine ? auditorHash : lines->text(i));
    return w.save(file);
}

QString keepDamagedConfigFile(const QString& file)
{
    const auto lines = ConfigLines::read(file);
    if (!lines)
        return {};
    // The copy is for the owner's eyes: the password lines of a start
    // configuration are kept as hashes, and nobody else may read it.
    const bool startConfig = QFileInfo(file).fileName().compare(kStartConfigFile, Qt::CaseInsensitive) == 0;
    ConfigWriter w;
    for (int i = 1; i <= lines->count(); ++i) {
        const bool password = startConfig && (i == kUserMasterLine || i == kAuditorMasterLine);
        w.text(password ? upgradedPassword(lines->text(i)) : lines->text(i));
    }
    // The copy is saved beside the file with the suffix ".beschaedigt" and owner-only permissions;
    // an empty string means the file was unreadable or the copy failed.
    const QString kept = file + QStringLiteral(".beschaedigt");
    return w.save(kept, QFileDevice::ReadOwner | QFileDevice::WriteOwner) ? kept : QString();
}

CompanyConfigRead readCompanyConfig(const QString& companyDir, CompanyState& state)
{
    CompanyConfigRead result;
    // No company directory yet: never a MANDANT.CFG of the working directory.
    if (!companyDir.trimmed().isEmpty())
        result.file = QDir(companyDir).filePath(kCompanyConfigFile);
    // Without a company directory no file is read, and the file counts as not found.
    const auto c = result.file.isEmpty() ? std::nullopt : ConfigLines::read(result.file);
    result.found = c.has_value();
    // The collective accounts are what the file is for: without them it is damaged.
    result.damaged = c && (!c->integer(1) || !c->integer(2));
    if (!c || result.damaged) {
        // A missing or damaged file zeroes both collective accounts and recomputes the book
        // currency; every other setting, including currencySettingsPending, keeps its value.
        state.SammelkontoVerbindlichkeiten = 0;
        state.SammelkontoForderungen = 0;
        state.recomputeBookCurrency();
        return result;
    }
    // Cleared here and set again below when the currency lines are missing.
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
    return result;
}

bool writeCompanyConfig(const QString& companyDir, const CompanyState& state)
{
    // An empty company directory writes nothing and gives false, matching the reader, which never
    // reads a file from the working directory.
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
