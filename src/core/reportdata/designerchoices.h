#pragma once
#include "printjob.h"

#include <QList>
#include <QString>
#include <optional>

namespace kx {

// One project the layout designer opens ("Druckerlayout definieren").
struct DesignerChoice {
    QString caption; // radio button
    QString page;    // "Umsatzsteuer", "Journale", "Zahnungsverkehr", "Werkzeuge"
    QString title;   // of the designer
    QString project; // file in the program directory
    int kind = 0;
    // Sample variables (and for list projects fields) of further kinds.
    QList<int> extraVariableKinds{};
    QList<int> extraFieldKinds{};
};

// The file whose presence offers the "Umsatzsteuer" page.
inline const QString kVatDesignerModule = QStringLiteral("zementwickler.mod");
bool vatDesignerPageOffered(const QString& programDirectory);

// The choices in page order; the "Umsatzsteuer" page only when offered.
QList<DesignerChoice> designerChoices(int year, bool vatPageOffered);

// The message when "&Drucklayout ändern" is pressed without a choice.
inline const QString kNoDesignerChoice =
    QStringLiteral("Wählen Sie bitte das Formular aus, welches Sie verändern möchten!");

struct DesignerNames {
    NameList variables;
    NameList fields; // list projects only
};

// Sample values for the designer: the kind's names from the first record
// of its source (kind 1 also those of kind 2 and the job-wide names with
// "0"), the extra kinds of the choice, then the company's names.
std::optional<DesignerNames> designerNames(const ReportContext& context, const DesignerChoice& choice,
                                           QString* error);

} // namespace kx
