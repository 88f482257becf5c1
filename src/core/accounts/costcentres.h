#pragma once
#include <QList>
#include <QString>
#include <optional>

namespace kx {

class Database;
class UserQuestions;

// Cost centres and cost units share the table Kostenstelle; Art tells them apart.
enum class CostKind { CostCentre = 0, CostUnit = 1 };

std::optional<CostKind> costKindFromIndex(int index);
// "Kostenstellen" or "Kostenträger": the window's caption.
QString costKindCaption(CostKind kind);

struct CostCentre {
    QString nummer;
    QString kostenstelle;
    std::optional<bool> aktiv; // an empty flag is stored as true
};

// The grid's order: by name uses Ix_Kostenstelle, every other column Ix_Nummer.
enum class CostCentreOrder { Nummer, Kostenstelle };
CostCentreOrder costCentreOrderForColumn(const QString& column);
// The value kept as SORT ("Nummer" or "Kostenstelle") and back; unknown text orders by number.
QString costCentreOrderName(CostCentreOrder order);
CostCentreOrder costCentreOrderFromName(const QString& name);

// The records of one kind only, in the chosen order.
QList<CostCentre> listCostCentres(Database& db, CostKind kind, CostCentreOrder order);

inline const QString kCostCentreNumberTaken =
    QStringLiteral("Die Nummer ist schon vergeben!\rBitte benutzen Sie eine andere!");

enum class CostCentreStore {
    Stored,
    Cancelled, // blank number: the change is dropped without a message
    Refused,   // number taken: the message was shown, the record stays in edit
    Failed     // database error
};

// Stores a new record (storedNummer empty) or changes the record stored under
// storedNummer. Art becomes the kind; numbers are unique over both kinds.
CostCentreStore storeCostCentre(Database& db, CostKind kind, const QString& storedNummer, const CostCentre& record,
                                UserQuestions& ui);
bool deleteCostCentre(Database& db, const QString& nummer);

// The delete of a record named by its number: Missing (nothing written) when
// no record has that number under the write lock of the delete; Failed with
// the store's text in *error.
enum class CostCentreDelete { Deleted, Missing, Failed };
CostCentreDelete deleteCostCentreNamed(Database& db, const QString& nummer, QString* error);

} // namespace kx
