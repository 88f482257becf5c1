/*
 * Lists the chart sources by display name for a chart update. When the company's chart matches an
 * entry, that entry is selected and the list is locked; otherwise the user must pick one.
 * "Kontenrahmen updaten" is enabled only while an item is current and accepts the dialog;
 * chosenChart() then reads that item's text.
 */
#include "tkontenrahmenupdate.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace kx::gui {

TKontenrahmenupdate::TKontenrahmenupdate(const QList<ChartSource>& charts, const QString& companyChart, QWidget* parent)
    : QDialog(parent), list_(new QListWidget(this)), update_(new QPushButton(QStringLiteral("Kontenrahmen updaten"), this))
{
    setObjectName(QStringLiteral("TKontenrahmenupdate"));
    setWindowTitle(QStringLiteral("Kontenrahmenupdate"));

    auto* caption = new QLabel(QStringLiteral("benutzer Kontenrahmen"), this);
    caption->setBuddy(list_);
    list_->setObjectName(QStringLiteral("LB_Kontenrahmen"));
    for (const ChartSource& c : charts)
        list_->addItem(c.displayName);
    // MatchFixedString compares the whole string without regard to case, so "skr 03" finds "SKR
    // 03".
    const auto found = list_->findItems(companyChart, Qt::MatchFixedString);
    // An empty company chart, or one not in the list, leaves the list enabled with nothing
    // selected.
    if (!companyChart.isEmpty() && !found.isEmpty()) {
        list_->setCurrentItem(found.first());
        list_->setEnabled(false);
    }

    update_->setObjectName(QStringLiteral("BB_Update"));
    update_->setDefault(true);
    // The initial state is set directly because currentItemChanged only reports later changes.
    update_->setEnabled(list_->currentItem() != nullptr);
    connect(list_, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem* current) { update_->setEnabled(current != nullptr); });
    connect(update_, &QPushButton::clicked, this, &QDialog::accept);
    auto* close = new QPushButton(QStringLiteral("&Schließen"), this);
    close->setObjectName(QStringLiteral("BB_Schliessen"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(update_);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);
    resize(360, 280);
}

QString TKontenrahmenupdate::chosenChart() const
{
    const QListWidgetItem* item = list_->currentItem();
    // No current item gives an empty string, which can happen when the dialog was closed with
    // "&Schließen".
    return item ? item->text() : QString();
}

} // namespace kx::gui
