/*
 * Lists the designable report projects as radio buttons grouped into tabs and opens the designer
 * on the chosen one. The choice list is built once from the year and a check on the program
 * directory. Each button's id is its index in that list, which changeLayout uses to map the
 * checked button back to a choice. changeLayout gathers sample names, loads the delivered project
 * or starts an empty one, and hands it to the designer with a save path from userProjectPath.
 */
#include "tdruckeinstellung.h"

#include "reportfiles.h"

#include "books/companystate.h"
#include "common/userquestions.h"

#include <QButtonGroup>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kx::gui {

TDruckeinstellung::TDruckeinstellung(const ReportContext& context, int year, UserQuestions& ui, QWidget* parent)
    : QDialog(parent), context_(context), ui_(ui),
      choices_(designerChoices(year, vatDesignerPageOffered(context.programDirectory)))
{
    setObjectName(QStringLiteral("TDruckeinstellung"));
    setWindowTitle(QStringLiteral("Druckerlayout definieren"));

    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("PC_Seiten"));
    group_ = new QButtonGroup(this);
    // A tab is created when a page name is first seen, so tab order follows the first choice of
    // each page and later choices join that tab.
    QHash<QString, QVBoxLayout*> pages;
    for (int i = 0; i < choices_.size(); ++i) {
        const DesignerChoice& choice = choices_.at(i);
        QVBoxLayout*& page = pages[choice.page];
        if (!page) {
            auto* widget = new QWidget(tabs);
            widget->setObjectName(QStringLiteral("TS_") + choice.page);
            page = new QVBoxLayout(widget);
            tabs->addTab(widget, choice.page);
        }
        auto* radio = new QRadioButton(choice.caption, page->parentWidget());
        radio->setObjectName(QStringLiteral("RB_%1").arg(i));
        // The id equals the index into choices_; changeLayout relies on this.
        group_->addButton(radio, i);
        page->addWidget(radio);
    }
    // Stretches come after all buttons, so each tab's buttons sit at the top.
    for (QVBoxLayout* page : std::as_const(pages))
        page->addStretch();

    auto* change = new QPushButton(QStringLiteral("&Drucklayout ändern"), this);
    change->setObjectName(QStringLiteral("BB_Aendern"));
    change->setDefault(true);
    auto* close = new QPushButton(QStringLiteral("Schließen"), this);
    close->setObjectName(QStringLiteral("BB_Schliessen"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(change);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs, 1);
    layout->addLayout(buttons);
    connect(change, &QPushButton::clicked, this, &TDruckeinstellung::changeLayout);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    resize(460, 440);
}

bool TDruckeinstellung::changeLayout()
{
    // checkedId is -1 while no button is checked, as on opening.
    const int chosen = group_->checkedId();
    if (chosen < 0) {
        ui_.warning(kNoDesignerChoice);
        return false;
    }
    const DesignerChoice& choice = choices_.at(chosen);
    QString error;
    // Without sample names the designer is not opened; the error text from designerNames is shown
    // instead.
    std::optional<DesignerNames> names = designerNames(context_, choice, &error);
    if (!names) {
        ui_.warning(error);
        return false;
    }
    const QString source = reportProjectPath(context_.programDirectory, choice.project);
    ReportProject project;
    // A missing source file is not an error, but an existing file that cannot be read is.
    if (QFileInfo::exists(source)) {
        ProjectRead read = readReportProject(source);
        if (!read.project) {
            ui_.warning(printFailureMessage(read.error, source));
            return false;
        }
        project = *read.project;
    } else {
        // A form not delivered yet is designed from an empty page.
        project.kind = projectKindOfFile(choice.project).value_or(ProjectKind::List);
        project.title = QFileInfo(choice.project).completeBaseName();
        project.detail.present = true;
        project.detail.height = project.kind == ProjectKind::Card ? 100 : 5;
    }
    // Saving goes to the path from userProjectPath; images are looked up in the source file's
    // directory, even when that file does not exist.
    ReportDesigner designer(choice.title, project, userProjectPath(context_.programDirectory, choice.project),
                            QFileInfo(source).absolutePath(), *names, ui_, this);
    if (designerHook_)
        designerHook_(designer);
    else
        designer.exec();
    // True once the designer has been handed over, whatever the user then does in it.
    return true;
}

void showDesignerLauncher(const CompanyState& state, UserQuestions& ui, QWidget* parent)
{
    // Runs modally with the context and year of the open company state.
    TDruckeinstellung launcher(reportContextOf(state), state.AktJahr, ui, parent);
    launcher.exec();
}

} // namespace kx::gui
