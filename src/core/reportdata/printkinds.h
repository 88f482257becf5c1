#pragma once
#include <QList>
#include <QString>
#include <optional>

namespace kx {

// The project type the report engine starts; the file's extension fixes it.
enum class ProjectType { None = 0, Label = 1, List = 2, Card = 3 };

// ".LST" list, ".CRD" card, ".LBL" label (any case); None for anything else.
ProjectType projectTypeOf(const QString& projectFile);

// Where a print kind reads its records when the caller passes none.
enum class SourceDirectory {
    None,    // the kind has no table of its own (computed values)
    Program, // the program-wide data set (P)
    Company, // the company directory (M)
    Year,    // the open year (J)
};

// A print kind: the record type a job exposes, the source used when the
// caller passes no dataset, and the prefix of the generated names.
struct PrintKind {
    int kind = 0;
    SourceDirectory directory = SourceDirectory::None;
    // Constant SQL; kind 0 binds the current company as its only value.
    QString statement;
    QString prefix;
    // Kinds 11 and 12: the open-items module positions its own queries.
    bool ownQueries = false;

    bool hasSource() const { return !statement.isEmpty(); }
};

namespace printkind {
inline constexpr int Company = 0;
inline constexpr int Posting = 1;
inline constexpr int Account = 2;
inline constexpr int Address = 3;
inline constexpr int OpenItem = 4;
inline constexpr int Transfer = 5;
inline constexpr int Task = 6;
inline constexpr int Asset = 7;
inline constexpr int RecapitulativePosting = 8;
inline constexpr int VatReturn = 10;
inline constexpr int Dunning = 11;
inline constexpr int OpenItemList = 12;
inline constexpr int Bwa = 20;
inline constexpr int CashBasisResult = 21;
} // namespace printkind

// The kinds 0-8, 10-12, 20 and 21; nothing for a number that is no kind.
std::optional<PrintKind> printKind(int kind);
// Every kind in ascending order.
QList<PrintKind> printKinds();

// A project file delivered with the system: its file name in the program
// directory, its type and the print kind it is printed with.
struct PrintProject {
    QString file;
    ProjectType type = ProjectType::None;
    int kind = 0;
};

// The project files in use; the VAT pre-return pages carry the year in
// their names ("UST_ZEM_2009_1.CRD").
QList<PrintProject> printProjects(int year);
// The entry of a project file name (any case), nothing when it is none of them.
std::optional<PrintProject> printProject(const QString& file, int year);

} // namespace kx
