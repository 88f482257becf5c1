/*
 * Damages one leaf page in the middle of an SQLite table so tests can see how reads handle a torn
 * file. The database is opened once to checkpoint the log and to read the table's root page and
 * the page size. It is closed again before the file is touched. The table b-tree is then walked
 * directly in the file to list its leaf pages left to right. The middle one is overwritten with a
 * repeated fixed byte.
 */
#include "support/damagedpage.h"

#include "store/database.h"

#include <QFile>
#include <QList>

namespace kx::test {

namespace {

// Reads an unsigned big-endian integer of 1 to 4 bytes, as the SQLite file format stores its page
// fields; bytes 0x01 0x02 give 258.
quint32 bigEndian(const QByteArray& b, qsizetype at, int bytes)
{
    quint32 v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | quint8(b[at + i]);
    return v;
}

// The leaf pages of the table b-tree below page, left to right.
void collectLeaves(QFile& file, qint64 pageSize, quint32 page, QList<quint32>& leaves, int depth = 0)
{
    // The depth limit stops a cycle of child pointers in an already damaged file from recursing
    // without end.
    if (depth > 20 || !file.seek(qint64(page - 1) * pageSize))
        return;
    const QByteArray data = file.read(pageSize);
    if (data.size() != pageSize)
        return;
    const qsizetype header = page == 1 ? 100 : 0; // page 1 begins with the file header
    const quint8 kind = quint8(data[header]);
    if (kind == 0x0D) {
        leaves.append(page);
        return;
    }
    if (kind != 0x05) // an interior table page, else no table b-tree
        return;
    // Interior page layout: the cell count sits at offset 3, the rightmost child at offset 8, and
    // the cell pointer array starts at offset 12. Each cell begins with its left child's page
    // number.
    const quint32 cells = bigEndian(data, header + 3, 2);
    for (quint32 i = 0; i < cells; ++i) {
        const quint32 cell = bigEndian(data, header + 12 + 2 * i, 2);
        collectLeaves(file, pageSize, bigEndian(data, cell, 4), leaves, depth + 1);
    }
    // The rightmost child is visited last so the leaves stay in key order.
    collectLeaves(file, pageSize, bigEndian(data, header + 8, 4), leaves, depth + 1);
}

} // namespace

int damageTablePage(const QString& dir, const QString& table)
{
    quint32 root = 0;
    qint64 pageSize = 0;
    {
        Database db(dir, Database::Mode::ExistingOnly);
        if (!db.isOpen())
            return 0;
        // The truncating checkpoint moves all logged pages into the main file, so the pages read
        // and damaged below are the current ones.
        db.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        root = db.scalar(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE type='table' AND name = ? COLLATE NOCASE"),
                         {table})
                   .toUInt();
        pageSize = db.scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
    }
    if (root == 0 || pageSize <= 0)
        return 0;
    QFile file(databaseFile(dir));
    if (!file.open(QIODevice::ReadWrite))
        return 0;
    QList<quint32> leaves;
    collectLeaves(file, pageSize, root, leaves);
    // With fewer than three leaves, no page has intact leaves on both sides.
    if (leaves.size() < 3)
        return 0; // no page in the middle
    const quint32 page = leaves[leaves.size() / 2];
    if (!file.seek(qint64(page - 1) * pageSize) || file.write(QByteArray(pageSize, char(0xA5))) != pageSize)
        return 0;
    file.close();
    return int(page);
}

} // namespace kx::test
