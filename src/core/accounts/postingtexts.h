#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace kx {

class Database;

// One of the frequent posting texts of BUCH_TXT; Zaehler keeps two equal texts apart.
struct PostingText {
    qint64 zaehler = 0;
    QString buchungstext;
};

// In the order they were entered.
QList<PostingText> listPostingTexts(Database& db);
// The texts the posting windows offer in their text field, alphabetically, each once.
QStringList postingTextChoices(Database& db);

// A blank new text is dropped; returns the new record's Zaehler.
std::optional<qint64> addPostingText(Database& db, const QString& text);
bool changePostingText(Database& db, qint64 zaehler, const QString& text);
bool deletePostingText(Database& db, qint64 zaehler);

} // namespace kx
