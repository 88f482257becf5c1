#include "passwordupgrade.h"

#include "store/configfile.h"
#include "store/database.h"
#include "common/passwordhash.h"
#include "startconfig.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QVariant>

namespace kx {

namespace {

const QString kCompanyList = QStringLiteral("MANDANT");
constexpr int kUserMasterLine = 12;
constexpr int kAuditorMasterLine = 13;

} // namespace

QString upgradedPassword(const QString& storedOrClear)
{
    // Paradox pads and old forms leave blanks where no password was set.
    if (storedOrClear.trimmed().isEmpty())
        return QString();
    return passwordForStorage(storedOrClear);
}

int upgradeCompanyPasswords(const QString& programDir)
{
    // Without a database in the program directory, nothing is opened and 0 is returned.
    if (!hasDatabase(programDir))
        return 0;
    Database p(programDir, Database::Mode::ExistingOnly);
    if (!p.isOpen() || !p.tableExists(kCompanyList))
        return 0;

    struct Change {
        int mandant;
        QString user, auditor;
    };
    QList<Change> changes;
    // Changed rows are only collected here and written after the SELECT has finished; a row is
    // kept when either of its two values differs from its stored form.
    if (!p.forEachRow(QStringLiteral("SELECT Mandant, PASSUSER, PASSPRUEFER FROM MANDANT"), [&](const QSqlQuery& q) {
            const QString user = q.value(1).toString();
            const QString auditor = q.value(2).toString();
            const Change c{q.value(0).toInt(), upgradedPassword(user), upgradedPassword(auditor)};
            if (c.user != user || c.auditor != auditor)
                changes.append(c);
        }))
        return 0;
    if (changes.isEmpty())
        return 0;
    Transaction t(p);
    int replaced = 0;
    // Any failed UPDATE returns 0 before the commit, and a failed commit also gives 0, so 0 stands
    // for both nothing to do and failure.
    for (const Change& c : changes) {
        if (!p.exec(QStringLiteral("UPDATE MANDANT SET PASSUSER = ?, PASSPRUEFER = ? WHERE Mandant = ?"),
                    {c.user, c.auditor, c.mandant}))
            return 0;
        ++replaced;
    }
    return t.commit() ? replaced : 0;
}

bool upgradeStartConfigPasswords(const QString& programDir)
{
    const QString file = QDir(programDir).filePath(kStartConfigFile);
    if (!QFileInfo::exists(file))
        return false;
    const auto lines = ConfigLines::read(file);
    if (!lines)
        return false;
    bool changed = false;
    ConfigWriter w;
    for (int i = 1; i <= lines->count(); ++i) {
        const QString text = lines->text(i);
        if (i == kUserMasterLine || i == kAuditorMasterLine) {
            const QString stored = upgradedPassword(text);
            changed = changed || stored != text;
            w.text(stored);
        } else {
            w.text(text);
        }
    }
    // Nothing is saved when no line changed, so false also means no rewrite was needed.
    return changed && w.save(file);
}

} // namespace kx
